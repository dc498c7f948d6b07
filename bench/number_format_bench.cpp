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

void BM_AppendFixedExponentForm(benchmark::State& state) {
  std::string line;
  line.reserve(256);
  for (auto _ : state) {
    line.clear();
    AppendFixed(line, 1.5E36L, 12, 3);
    benchmark::DoNotOptimize(line.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AppendFixedExponentForm);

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

}  // namespace
