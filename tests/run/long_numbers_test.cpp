// Numbers are read as written, however long: a press on a file whose numbers are longer than
// any fixed token size solves the problem written there, in the float run and exactly.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "exact/exact_answer.h"
#include "exact/exact_problem.h"
#include "platform/zeroed_storage.h"
#include "run/exact_in_process.h"
#include "run/start_command.h"
#include "tests/support/test_support.h"

namespace {

// One press on `path`, with the exact answer in process as the arbiter of a run in doubt.
TZeroedPtr<TWorkspace> Press(const std::string& path) {
  TFakeChooser chooser;
  chooser.fileName = path;
  TFakePanel panel;
  TFakeFocus focus;
  TInProcessExactSolver exact;
  TZeroedPtr<TWorkspace> state = MakeZeroed<TWorkspace>();
  RunStartCommand(chooser, panel, focus, state.get(), &exact);
  EXPECT_EQ(focus.calls, 1) << "the press did not run to its end";
  return state;
}

// A 1 x 1 problem whose coefficient 1 is written with 65 characters: x = 2, not the problem
// that the first 64 characters and a stray "0" would make of it.
TEST(LongNumbersTest, CoefficientOf65CharactersIsOneNumber) {
  const TTempDir dir;
  const std::string one = "1." + std::string(63, '0');
  ASSERT_EQ(one.size(), 65u);
  WriteBytes(dir.File("p.txt"), "1 1\n" + one + " 2\n1\n");
  const auto state = Press(dir.File("p.txt"));
  EXPECT_FALSE(state->infeasible);
  EXPECT_FALSE(state->unbounded);
  EXPECT_EQ(state->xB(1), 2);
  EXPECT_EQ(state->z, 2);
}

// A decimal of `digits` random significant digits, the first nonzero, with `before` of them
// before the point; its value exactly as mantissa / 10^(digits - before).
struct TLongDecimal {
  std::string text;
  mpz_class mantissa;
};

TLongDecimal RandomDecimal(std::mt19937& random, int digits, int before) {
  std::uniform_int_distribution<int> digit(0, 9);
  std::string all(1, static_cast<char>('1' + digit(random) % 9));
  while (static_cast<int>(all.size()) < digits)
    all.push_back(static_cast<char>('0' + digit(random)));
  return {all.substr(0, static_cast<std::size_t>(before)) + "." +
              all.substr(static_cast<std::size_t>(before)),
          mpz_class(all, 10)};
}

// mantissa / 10^fraction as a decimal text.
std::string DecimalText(const mpz_class& mantissa, int fraction) {
  std::string digits = mantissa.get_str();
  if (static_cast<int>(digits.size()) <= fraction) {
    digits.insert(0, static_cast<std::size_t>(fraction) + 1 - digits.size(), '0');
  }
  return digits.insert(digits.size() - static_cast<std::size_t>(fraction), ".");
}

// A feasible 40 x 60 problem whose every number has 200 significant digits: A's entries in
// [1, 10), b = A x* for an integer point x* >= 0 (exact, so the region is not empty), costs in
// [1, 10) (so the optimum is bounded). The float run and the exact answer both find an optimum,
// and the exact one is at most c.x*.
TEST(LongNumbersTest, Feasible40By60With200DigitNumbersIsSolved) {
  constexpr int Rows = 40;
  constexpr int Cols = 60;
  constexpr int Digits = 200;
  constexpr int Fraction = Digits - 1;
  std::mt19937 random(4060200);
  std::uniform_int_distribution<int> point(0, 3);
  std::vector<int> x(Cols);
  for (int& value : x) value = point(random);
  std::string text = std::to_string(Rows) + " " + std::to_string(Cols) + "\n";
  for (int i = 0; i < Rows; ++i) {
    mpz_class sum;
    for (int j = 0; j < Cols; ++j) {
      const TLongDecimal a = RandomDecimal(random, Digits, 1);
      sum += a.mantissa * x[static_cast<std::size_t>(j)];
      text += a.text + " ";
    }
    text += DecimalText(sum, Fraction) + "\n";
  }
  mpq_class atPoint;
  for (int j = 0; j < Cols; ++j) {
    const TLongDecimal cost = RandomDecimal(random, Digits, 1);
    atPoint += mpq_class(cost.mantissa * x[static_cast<std::size_t>(j)]);
    text += cost.text + (j + 1 < Cols ? " " : "\n");
  }
  mpz_class scale;
  mpz_ui_pow_ui(scale.get_mpz_t(), 10, Fraction);
  atPoint /= scale;

  const TTempDir dir;
  WriteBytes(dir.File("long.txt"), text);

  // Every number as written.
  const TExactProblem problem = ReadExactProblem(dir.File("long.txt"));
  ASSERT_EQ(problem.m, Rows);
  ASSERT_EQ(problem.n, Cols);
  for (int i = 0; i < Rows; ++i) {
    mpq_class sum;
    for (int j = 0; j < Cols; ++j) {
      sum += problem.A[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] *
             x[static_cast<std::size_t>(j)];
    }
    ASSERT_EQ(sum, problem.b[static_cast<std::size_t>(i)]) << "row " << i + 1;
  }

  const auto state = Press(dir.File("long.txt"));
  ASSERT_FALSE(state->infeasible);
  ASSERT_FALSE(state->unbounded);

  TExactRequest request;
  request.path = dir.File("long.txt");
  request.floatOutcome = TRunOutcome::Optimal;
  for (int k = 1; k <= state->m; ++k) request.columns.push_back(state->basisList(k));
  const TExactReply reply = SolveExactly(request);
  ASSERT_TRUE(reply.readable);
  EXPECT_EQ(reply.errorText, "");
  ASSERT_EQ(reply.outcome, TRunOutcome::Optimal);
  EXPECT_LE(mpq_class(reply.objective.text), atPoint);
  EXPECT_LT(std::fabs(state->z / reply.objective.value - 1), 1e-12L) << state->z;
}

}  // namespace
