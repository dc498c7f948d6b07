// simplex-batch's work per file at full capacity: the float run alone (Start command: read,
// run log, two phases) beside the float run with the exact answer (exact reading, the exact
// simplex method from the float run's final basis, the certificate check). Dense random
// integer data in -9..9, feasible and bounded by construction. Then the exact answer alone
// (solve and check) on the hard families within capacity: Klee-Minty cubes, plain and with
// scaled data, dense decimal problems and wide-range problems of the cross-check, each cold
// and warm. And the exact sensitivity analysis of an optimum.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "batch/file_run.h"
#include "exact/certificate_check.h"
#include "exact/exact_problem.h"
#include "exact/exact_solver.h"
#include "exact/ranging.h"
#include "run/exact_in_process.h"
#include "tests/crosscheck/problem_generator.h"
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
    if (!run.errorText.empty() ||
        (exact && (run.Exact() == nullptr || !run.Exact()->errorText.empty()))) {
      state.SkipWithError("the run failed");
      return;
    }
    if (exact) proven = proven && run.Exact()->proven;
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

// The exact sensitivity analysis of the optimum (every --json report of an optimum asks for
// it): the basis brought to the problem, the ranges, and the one-sided prices of the
// right-hand sides whose range ends at b(i) (about half the basic values here are 0).
void BM_RangeOptimum(benchmark::State& state) {
  const TTempDir dir("simplex-bench");
  const std::string file = dir.File("dense.txt");
  WriteBytes(file, DenseIntegerProblem(static_cast<int>(state.range(0)),
                                       static_cast<int>(state.range(1)), 7));
  const TExactProblem problem = ReadExactProblem(file);
  const TExactAnswer answer = SolveExact(problem, nullptr);
  if (answer.status != TExactStatus::Optimal) {
    state.SkipWithError("not an optimum");
    return;
  }
  int oneSided = 0;
  for (auto _ : state) {
    const TRanging ranging = RangeOptimum(problem, answer.basis);
    oneSided = 0;
    for (const TRhsRange& range : ranging.rhs) oneSided += range.degenerate ? 1 : 0;
    benchmark::DoNotOptimize(ranging.costs.size());
  }
  state.counters["one_sided"] = oneSided;
}

BENCHMARK(BM_FloatRun)->Args({50, 50})->Args({30, 70})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloatAndExactRun)->Args({50, 50})->Args({30, 70})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExactFromPhase1Start)->Args({50, 50})->Args({30, 70})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RangeOptimum)->Args({50, 50})->Args({30, 70})->Unit(benchmark::kMillisecond);

// A decimal text of k * 10^e (k an integer).
std::string DecimalText(const mpz_class& k, int e) {
  std::string digits = mpz_class(abs(k)).get_str();
  if (e >= 0) {
    digits += std::string(static_cast<std::size_t>(e), '0');
  } else {
    const auto point = static_cast<std::size_t>(-e);
    if (digits.size() <= point) digits.insert(0, point - digits.size() + 1, '0');
    digits.insert(digits.size() - point, ".");
  }
  return (sgn(k) < 0 ? "-" : "") + digits;
}

// The Klee-Minty cube of dimension d in equality form with slacks (d equations, 2d variables):
// min -sum 2^(d-j) x(j) subject to sum over j < i of 2^(i-j+1) x(j) + x(i) + s(i) = 5^i. The
// largest-reduced-cost rule visits all 2^d corners; the optimum is x(d) = 5^d, -5^d. Scaled:
// row i times k(i) * 10^e(i), column j times k'(j) * 10^e'(j) (k from 1 to 9, e from -3 to 3).
std::string KleeMintyProblem(int d, bool scaled) {
  std::mt19937 gen(static_cast<unsigned>(d));
  std::uniform_int_distribution<int> digit(1, 9);
  std::uniform_int_distribution<int> power(-3, 3);
  const int n = 2 * d;
  std::vector<int> rowDigit(static_cast<std::size_t>(d), 1);
  std::vector<int> rowPower(static_cast<std::size_t>(d), 0);
  std::vector<int> columnDigit(static_cast<std::size_t>(n), 1);
  std::vector<int> columnPower(static_cast<std::size_t>(n), 0);
  if (scaled) {
    for (int& k : rowDigit) k = digit(gen);
    for (int& e : rowPower) e = power(gen);
    for (int& k : columnDigit) k = digit(gen);
    for (int& e : columnPower) e = power(gen);
  }
  auto entry = [&](const mpz_class& value, int row, int column) {
    mpz_class k = value;
    int e = 0;
    if (row >= 0) {
      k *= rowDigit[static_cast<std::size_t>(row)];
      e += rowPower[static_cast<std::size_t>(row)];
    }
    if (column >= 0) {
      k *= columnDigit[static_cast<std::size_t>(column)];
      e += columnPower[static_cast<std::size_t>(column)];
    }
    return DecimalText(k, e);
  };
  std::string text = std::to_string(d) + " " + std::to_string(n) + "\n";
  for (int i = 1; i <= d; ++i) {
    for (int j = 1; j <= n; ++j) {
      mpz_class a = 0;
      if (j < i) mpz_ui_pow_ui(a.get_mpz_t(), 2, static_cast<unsigned long>(i - j + 1));
      if (j == i || j == d + i) a = 1;
      text += entry(a, i - 1, j - 1) + " ";
    }
    mpz_class b;
    mpz_ui_pow_ui(b.get_mpz_t(), 5, static_cast<unsigned long>(i));
    text += entry(b, i - 1, -1) + "\n";
  }
  for (int j = 1; j <= n; ++j) {
    mpz_class cost = 0;
    if (j <= d) mpz_ui_pow_ui(cost.get_mpz_t(), 2, static_cast<unsigned long>(d - j));
    text += entry(-cost, -1, j - 1) + (j < n ? " " : "\n");
  }
  return text;
}

// A dense m x n problem with six-digit decimals ddd.ddd in A; b = A.x0 (x0 from 0 to 9, about
// half 0) and c = A^T.y0 + s (y0 from -9 to 9, s from 0 to 9), so it has an optimum.
std::string DenseDecimalProblem(int m, int n, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_int_distribution<long> entry(-999999, 999999);
  std::uniform_int_distribution<long> small(0, 9);
  std::uniform_int_distribution<long> sign(-9, 9);
  std::vector<std::vector<long>> A(static_cast<std::size_t>(m),
                                   std::vector<long>(static_cast<std::size_t>(n)));
  for (auto& row : A) {
    for (long& a : row) a = entry(gen);
  }
  std::vector<long> x0(static_cast<std::size_t>(n));
  for (long& x : x0) x = small(gen) < 5 ? 0 : small(gen);
  std::string text = std::to_string(m) + " " + std::to_string(n) + "\n";
  for (const auto& row : A) {
    long b = 0;
    for (std::size_t j = 0; j < row.size(); ++j) {
      text += DecimalText(row[j], -3) + " ";
      b += row[j] * x0[j];
    }
    text += DecimalText(b, -3) + "\n";
  }
  std::vector<long> y0(static_cast<std::size_t>(m));
  for (long& y : y0) y = sign(gen);
  for (std::size_t j = 0; j < static_cast<std::size_t>(n); ++j) {
    long c = small(gen) * 1000;
    for (std::size_t i = 0; i < A.size(); ++i) c += A[i][j] * y0[i];
    text += DecimalText(c, -3) + (j + 1 < static_cast<std::size_t>(n) ? " " : "\n");
  }
  return text;
}

TExactProblem ReadProblemText(const std::string& text) {
  const TTempDir dir("simplex-bench");
  const std::string file = dir.File("problem.txt");
  WriteBytes(file, text);
  return ReadExactProblem(file);
}

// The exact answer with its check, cold (no start basis) or warm (from the optimal basis that
// a cold solve found).
void SolveAndCheck(benchmark::State& state, const std::string& text, bool warm) {
  const TExactProblem problem = ReadProblemText(text);
  TFloatBasis start;
  if (warm) start.columns = SolveExact(problem, nullptr).basis;
  for (auto _ : state) {
    const TExactAnswer answer = SolveExact(problem, warm ? &start : nullptr);
    VerifyCertificate(problem, answer);
    state.counters["exchanges"] = answer.exchanges;
  }
}

void BM_ExactKleeMinty(benchmark::State& state) {
  SolveAndCheck(state, KleeMintyProblem(static_cast<int>(state.range(0)), state.range(1) != 0),
                state.range(2) != 0);
}

void BM_ExactDenseDecimal(benchmark::State& state) {
  SolveAndCheck(
      state,
      DenseDecimalProblem(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 11),
      state.range(2) != 0);
}

// Wide-range problems of the cross-check's generator (seed, index): seven of seeds 41..45
// that the float run answered wrongly or not at all.
void BM_ExactWideRange(benchmark::State& state) {
  const TProblemData p = GenerateProblem(static_cast<std::uint64_t>(state.range(0)),
                                         static_cast<std::uint64_t>(state.range(1)));
  state.SetLabel(std::to_string(p.m) + "x" + std::to_string(p.n) + " " + KindName(p.kind));
  SolveAndCheck(state, ProblemFileText(p), state.range(2) != 0);
}

// Arguments: d, scaled (0/1), warm (0/1).
BENCHMARK(BM_ExactKleeMinty)
    ->ArgsProduct({{10, 20, 33}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
// Arguments: m, n, warm.
BENCHMARK(BM_ExactDenseDecimal)
    ->ArgsProduct({{50}, {50}, {0, 1}})
    ->Args({30, 70, 0})
    ->Args({30, 70, 1})
    ->Unit(benchmark::kMillisecond);
// Arguments: seed, index, warm.
BENCHMARK(BM_ExactWideRange)
    ->ArgsProduct({{41}, {249}, {0, 1}})
    ->ArgsProduct({{42}, {36, 1563}, {0, 1}})
    ->ArgsProduct({{43}, {716}, {0, 1}})
    ->ArgsProduct({{44}, {650, 1677}, {0, 1}})
    ->ArgsProduct({{45}, {863}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
