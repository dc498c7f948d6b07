#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "platform/fp_check.h"
#include "platform/output_panel.h"
#include "platform/text_file.h"
#include "solver/simplex_solver.h"

namespace {

constexpr int M = MaxRows;  // 50 equations

void FillDense(TMatrix& A, int rows, int cols, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_int_distribution<int> digit(1, 99);
  for (int i = 1; i <= rows; ++i) {
    for (int j = 1; j <= cols; ++j) A(i, j) = digit(gen) / 10.0L - 5;
  }
}

class TNullPanel : public IOutputPanel {
 public:
  void AddLine(std::string_view) override {}
  void Clear() override {}
};

// A dense m x n problem (m = n = 50, so phase 1 has n + m = 100 columns), feasible by
// construction: b = A.x0 with x0 > 0 in its first `support` entries. With support < n, rows
// support+1..m have zeros in those columns and b = 0 there: their artificial variables start
// basic at 0, and the ratio test keeps choosing them at ratio 0 (degenerate pivots).
TWorkspace DenseProblem(int support, unsigned seed) {
  TWorkspace w;
  w.m = M;
  w.n = M;
  FillDense(w.A, M, M, seed);
  for (int i = support + 1; i <= M; ++i) {
    for (int j = 1; j <= support; ++j) w.A(i, j) = 0;
  }
  std::mt19937 gen(seed + 1);
  std::uniform_int_distribution<int> digit(1, 9);
  for (int i = 1; i <= M; ++i) {
    TReal sum = 0;
    for (int j = 1; j <= support; ++j) sum = w.A(i, j) * digit(gen) + sum;
    w.b(i) = sum;
  }
  for (int j = 1; j <= M; ++j) w.c(j) = digit(gen) - 3;
  return w;
}

void BM_InvertBasis(benchmark::State& state) {
  TMatrix A;
  FillDense(A, M, MaxCols, 1);
  TIndexList basisList;
  for (int k = 1; k <= M; ++k) basisList(k) = static_cast<std::uint8_t>(2 * k);
  TInverse Binv;
  ClearFpFlags();
  for (auto _ : state) {
    InvertBasis(A, M, basisList, Binv);
    benchmark::DoNotOptimize(&Binv);
  }
}
BENCHMARK(BM_InvertBasis);

// One pivot on Binv and the pivot that undoes it, so that Binv stays bounded; items are
// single updates.
void BM_UpdateInverse(benchmark::State& state) {
  TMatrix A;
  FillDense(A, M, MaxCols, 2);
  TIndexList basisList;
  for (int k = 1; k <= M; ++k) basisList(k) = static_cast<std::uint8_t>(k);
  TInverse Binv;
  ClearFpFlags();
  InvertBasis(A, M, basisList, Binv);
  constexpr int r = 17;
  TRowVector y;
  for (int i = 1; i <= M; ++i) {
    for (int j = 1; j <= M; ++j) y(i) = Binv(i, j) * A(j, 70) + y(i);
  }
  TRowVector back;  // E^-1: the same form with 1/y(r) and -y(i)/y(r)
  for (int i = 1; i <= M; ++i) back(i) = i == r ? 1 / y(r) : -y(i) / y(r);
  for (auto _ : state) {
    UpdateInverse(Binv, M, r, y);
    UpdateInverse(Binv, M, r, back);
    benchmark::DoNotOptimize(&Binv);
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_UpdateInverse);

// One whole solve with its run log written to a file; counters: pivots and log size.
void SolveWithLog(benchmark::State& state, int support) {
  const TWorkspace problem = DenseProblem(support, 3);
  char path[] = "/tmp/simplex-bench-XXXXXX";
  const int fd = ::mkstemp(path);
  if (fd >= 0) ::close(fd);
  TNullPanel panel;
  std::string log;
  for (auto _ : state) {
    TWorkspace w = problem;
    TTextFileWriter file(path);
    ClearFpFlags();
    SolveTwoPhase(w, file, panel);
    file.Close();
  }
  // Pivots and degenerate pivots (the objective value unchanged from one report to the next).
  std::FILE* in = std::fopen(path, "rb");
  long long bytes = 0;
  long long pivots = 0;
  long long degenerate = 0;
  long long cycles = 0;
  if (in != nullptr) {
    char line[4096];
    std::string lastZ;
    std::string z;
    while (std::fgets(line, sizeof line, in) != nullptr) {
      const std::string text(line);
      bytes += static_cast<long long>(text.size());
      if (text.rfind("Zielfunktionswert", 0) == 0) z = text;
      if (text.rfind("Tausche", 0) == 0) ++pivots;
      if (text.rfind("Zyklus", 0) == 0) ++cycles;
      if (text.rfind("Basis/Werte", 0) == 0 && !lastZ.empty() && z == lastZ) ++degenerate;
      if (text.rfind("Basis/Werte", 0) == 0) lastZ = z;
    }
    std::fclose(in);
  }
  ::unlink(path);
  state.counters["pivots"] = static_cast<double>(pivots);
  state.counters["degenerate"] = static_cast<double>(degenerate);
  state.counters["cycles"] = static_cast<double>(cycles);
  state.counters["log_bytes"] = static_cast<double>(bytes);
}

void BM_SolveTwoPhaseDense(benchmark::State& state) { SolveWithLog(state, M); }
BENCHMARK(BM_SolveTwoPhaseDense)->Unit(benchmark::kMillisecond);

void BM_SolveTwoPhaseDegenerate(benchmark::State& state) { SolveWithLog(state, 5); }
BENCHMARK(BM_SolveTwoPhaseDegenerate)->Unit(benchmark::kMillisecond);

}  // namespace
