/*
 * Times the number formatters on small fixed sets of values, in two styles: appending to a
 * std::string, and writing through a char pointer that each call returns advanced. Every benchmark
 * sets up its values and its line before the timed loop and overwrites that line on each pass. The
 * item count passed to the library is passes times numbers per pass, so the rates are per number
 * and comparable between benchmarks with different sets.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/number_format.h"

namespace {

// Values as an iteration report holds them: basic values, reduced costs with rounding
// remnants, zeros, and an objective value.
std::vector<long double> ReportValues() {
  return {4.0L,    6.0L,  -1.0L,    0.25L,       0.0L,   -0.0L,   1.0L / 3.0L,
          -3E-17L, 12.5L, 123.456L, 1E6L / 7.0L, -2.75L, 1500.0L, 0.0005L};
}

// Nanoseconds per number: one AppendFixed into a reused line, as the report writes it.
void BM_AppendFixedReport(benchmark::State& state) {
  const std::vector<long double> values = ReportValues();
  std::string line;
  // Reserved outside the loop; clear() leaves the capacity in place, so later passes reuse the
  // same storage instead of timing allocations.
  line.reserve(256);
  for (auto _ : state) {
    line.clear();
    for (long double v : values) {
      AppendFixed(line, v, 12, 3);
    }
    benchmark::DoNotOptimize(line.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(values.size()));
}
BENCHMARK(BM_AppendFixedReport);

// Nanoseconds per number: WriteFixed into a line buffer, as the iteration report writes it.
void BM_WriteFixedReport(benchmark::State& state) {
  const std::vector<long double> values = ReportValues();
  // Room for each number plus the one space written after it. The loop below has no bounds check
  // of its own, so the 12 and 3 here must match those passed to WriteFixed.
  std::vector<char> line(values.size() * (FixedRoom(12, 3) + 1));
  for (auto _ : state) {
    char* p = line.data();
    for (long double v : values) {
      p = WriteFixed(p, v, 12, 3);
      *p++ = ' ';
    }
    benchmark::DoNotOptimize(p);
    // Makes the compiler treat the buffer's bytes as read, so the stores cannot be dropped as
    // dead.
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(values.size()));
}
BENCHMARK(BM_WriteFixedReport);

// Formats 7, 14, ... 112 per pass; the 16 in the buffer size, the loop bound and the item count
// must change together.
void BM_WriteInt(benchmark::State& state) {
  std::vector<char> line(16 * (IntRoom(12) + 1));
  for (auto _ : state) {
    char* p = line.data();
    for (long long j = 1; j <= 16; ++j) {
      p = WriteInt(p, j * 7, 12);
      *p++ = ' ';
    }
    benchmark::DoNotOptimize(p);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 16);
}
BENCHMARK(BM_WriteInt);

void BM_AppendFixedExponentForm(benchmark::State& state) {
  std::string line;
  line.reserve(256);
  for (auto _ : state) {
    line.clear();
    AppendFixed(line, 1.5E36L, 12, 3);
    benchmark::DoNotOptimize(line.data());
  }
  // One number per pass, so the pass count needs no factor.
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AppendFixedExponentForm);

// Same sixteen numbers and the same 12 as BM_WriteInt, so the two results compare string appending
// with raw pointer writing.
void BM_AppendInt(benchmark::State& state) {
  std::string line;
  line.reserve(256);
  for (auto _ : state) {
    line.clear();
    for (long long j = 1; j <= 16; ++j) {
      AppendInt(line, j * 7, 12);
    }
    benchmark::DoNotOptimize(line.data());
  }
  state.SetItemsProcessed(state.iterations() * 16);
}
BENCHMARK(BM_AppendInt);

void BM_AppendGeneral(benchmark::State& state) {
  const std::vector<long double> values = ReportValues();
  std::string line;
  line.reserve(512);
  for (auto _ : state) {
    line.clear();
    for (long double v : values) {
      AppendGeneral(line, v, ".");
    }
    benchmark::DoNotOptimize(line.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(values.size()));
}
BENCHMARK(BM_AppendGeneral);

// The solution listing's rounding remnants, below 0.01.
void BM_AppendGeneralSmall(benchmark::State& state) {
  const std::vector<long double> values = {-3.16858084908889E-17L, 5.39526106083099E-17L,
                                           1.0L / 3.0E5L, -2.5E-3L, 7.0E-30L};
  std::string line;
  line.reserve(512);
  for (auto _ : state) {
    line.clear();
    for (long double v : values) {
      AppendGeneral(line, v, ".");
    }
    benchmark::DoNotOptimize(line.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(values.size()));
}
BENCHMARK(BM_AppendGeneralSmall);

}  // namespace
