// simplex-batch's work per file at full capacity: the float run alone (Start command: read,
// run log, two phases) beside the float run with the exact answer (exact reading, the exact
// simplex method from the float run's final basis, the certificate check). Dense random
// integer data in -9..9, feasible and bounded by construction.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "batch/file_run.h"
#include "exact/certificate_check.h"
#include "exact/exact_problem.h"
#include "exact/exact_solver.h"
#include "run/exact_in_process.h"
#include "tests/support/test_files.h"

namespace {

// An m x n problem file: A random, b = A.x0 for an x0 >= 0 with about half its entries 0,
// c = A^T.y0 + s with s >= 0 (so that y0 is dual feasible and the objective is bounded).
std::string DenseIntegerProblem(int m, int n, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_int_distribution<int> entry(-9, 9);
  std::uniform_int_distribution<int> value(0, 9);
  std::vector<std::vector<long>> A(static_cast<std::size_t>(m),
                                   std::vector<long>(static_cast<std::size_t>(n)));
  std::vector<long> x0(static_cast<std::size_t>(n));
  std::vector<long> y0(static_cast<std::size_t>(m));
  for (auto& row : A) {
    for (long& a : row) a = entry(gen);
  }
  for (long& x : x0) x = value(gen) < 5 ? 0 : value(gen);
  for (long& y : y0) y = entry(gen);
  std::string text = std::to_string(m) + " " + std::to_string(n) + "\n";
  for (int i = 0; i < m; ++i) {
    long b = 0;
    for (int j = 0; j < n; ++j) {
      const long a = A[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
      text += std::to_string(a) + " ";
      b += a * x0[static_cast<std::size_t>(j)];
    }
    text += std::to_string(b) + "\n";
  }
  for (int j = 0; j < n; ++j) {
    long c = value(gen);
    for (int i = 0; i < m; ++i) {
      c += A[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] *
           y0[static_cast<std::size_t>(i)];
    }
    text += std::to_string(c) + (j + 1 < n ? " " : "\n");
  }
  return text;
}

void RunBatchFile(benchmark::State& state, bool exact) {
  const int m = static_cast<int>(state.range(0));
  const int n = static_cast<int>(state.range(1));
  const TTempDir dir("simplex-bench");
  const std::string file = dir.File("dense.txt");
  WriteBytes(file, DenseIntegerProblem(m, n, 7));
  bool proven = true;
  TInProcessExactSolver inProcess;
  for (auto _ : state) {
    const TFileRun run = RunFile(file, exact ? &inProcess : nullptr);
    if (!run.errorText.empty() || (exact && (!run.exact || !run.exact->errorText.empty()))) {
      state.SkipWithError("the run failed");
      return;
    }
    if (exact) proven = proven && run.exact->proven;
    benchmark::DoNotOptimize(run.panel.size());
  }
  if (exact) state.counters["proven"] = proven ? 1 : 0;
}

void BM_FloatRun(benchmark::State& state) { RunBatchFile(state, false); }
void BM_FloatAndExactRun(benchmark::State& state) { RunBatchFile(state, true); }

// The exact part alone when the float run's basis is of no use: phase 1 from the artificial
// basis, all in exact arithmetic, and the check.
void BM_ExactFromPhase1Start(benchmark::State& state) {
  const TTempDir dir("simplex-bench");
  const std::string file = dir.File("dense.txt");
  WriteBytes(file, DenseIntegerProblem(static_cast<int>(state.range(0)),
                                       static_cast<int>(state.range(1)), 7));
  const TExactProblem problem = ReadExactProblem(file);
  for (auto _ : state) {
    const TExactAnswer answer = SolveExact(problem, nullptr);
    VerifyCertificate(problem, answer);
    state.counters["exchanges"] = answer.exchanges;
  }
}

BENCHMARK(BM_FloatRun)->Args({50, 50})->Args({30, 70})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloatAndExactRun)->Args({50, 50})->Args({30, 70})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExactFromPhase1Start)->Args({50, 50})->Args({30, 70})->Unit(benchmark::kMillisecond);

}  // namespace
