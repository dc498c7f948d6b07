// The sensitivity analysis in the terms as written: a textbook problem ranged by hand, and
// random problems with every step of the conversion (maximisation, constants, shifted, fixed,
// upper-only, doubly bounded and free variables, <=, >=, = and range rows, free rows) whose
// every range is checked by brute force on the problem as written: the number moved to each
// finite end and converted anew, the optimal basis stays optimal (costs) or feasible (limits)
// there and the exact optimum as written is the end's objective; just outside the end the basis
// no longer is, and the variable or row named there is the reason (its column prices out, or its
// basic value turns negative); an infinite end holds far out. The answer of the final basis
// (values, activities, duals) is exact too.
#include "general/original_ranging.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "exact/exact_solver.h"
#include "exact/ranging.h"
#include "exact/rational_rounding.h"
#include "general/answer_map.h"
#include "general/float_answer.h"
#include "general/lp_reader.h"
#include "general/standard_form.h"
#include "tests/support/test_files.h"

namespace {

std::string EndText(const TOriginalRangeEnd& end) {
  if (!end.finite) return "inf";
  return end.value.get_str() + " z=" + end.objective.get_str() + " " +
         (end.name.empty() ? "-" : end.name);
}

// "lower | upper" of each cost, then "limit value dual: lower | upper" of each row.
std::vector<std::string> RangingTexts(const TGeneralProblem& problem,
                                      const TOriginalRanging& ranging) {
  std::vector<std::string> texts;
  for (std::size_t j = 0; j < ranging.costs.size(); ++j) {
    const TOriginalCostRange& range = ranging.costs[j];
    texts.push_back(problem.variables[j].name + (range.basic ? " basic " : " ") +
                    EndText(range.lower) + " | " + EndText(range.upper));
  }
  for (const TOriginalRhsRange& range : ranging.rhs) {
    const char* limit = range.limit == TRangedLimit::Lower   ? "lower"
                        : range.limit == TRangedLimit::Upper ? "upper"
                                                             : "both";
    texts.push_back(problem.rows[static_cast<std::size_t>(range.row)].name + " " + limit + " " +
                    range.value.get_str() + " y=" + range.dual.get_str() + ": " +
                    EndText(range.lower) + " | " + EndText(range.upper));
  }
  return texts;
}

TGeneralProblem ReadLp(const std::string& text) {
  const TTempDir dir;
  WriteBytes(dir.File("p.lp"), text);
  return ReadLpFile(dir.File("p.lp"));
}

struct HandCase {
  const char* name;
  const char* lp;
  std::vector<std::string> ranges;
};

void PrintTo(const HandCase& row, std::ostream* os) { *os << row.name; }

class OriginalRangingHandTest : public ::testing::TestWithParam<HandCase> {};

TEST_P(OriginalRangingHandTest, GivesTheHandWorkedRangesInTheNamesAndSenseAsWritten) {
  const HandCase& row = GetParam();
  const TGeneralProblem problem = ReadLp(row.lp);
  const TStandardForm form = ConvertToStandardForm(problem);
  const TExactAnswer answer = SolveExact(form.problem, nullptr);
  ASSERT_EQ(answer.status, TExactStatus::Optimal);
  EXPECT_EQ(RangingTexts(problem, RangeAsWritten(problem, form, answer.basis)), row.ranges);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OriginalRangingHandTest,
    ::testing::Values(
        // The product mix: a maximisation with a constant and a shifted bound. Its standard
        // form ranges c1 (of x'(x)) over [-15/2, 0]; as written x's profit 3 lies in [0, 15/2].
        HandCase{"ProductMix",
                 "Maximize\n gewinn: 3 x + 5 y + 4\nSubject To\n m1: x <= 4\n m2: 2 y <= 12\n"
                 " m3: 3 x + 2 y <= 18\nBounds\n y >= 1\nEnd\n",
                 {"x basic 0 z=34 m3 | 15/2 z=49 m2", "y basic 2 z=22 m2 | inf",
                  "m1 upper 4 y=0: 2 z=40 m1 | inf", "m2 upper 12 y=3/2: 6 z=31 m1 | 18 z=49 x",
                  "m3 upper 18 y=1: 12 z=34 x | 24 z=46 m1"}}),
    [](const auto& row) { return std::string(row.param.name); });

// Random problems with every step of the conversion; a planted point keeps most of them
// feasible.
class TGenerator {
 public:
  explicit TGenerator(std::uint64_t seed) : rng_(seed) {}
  int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
  bool Chance(int percent) { return Int(1, 100) <= percent; }
  // Integers and halves.
  mpq_class Number(int low, int high) {
    mpq_class value(Int(low * 2, high * 2), Chance(70) ? 2 : 1);
    value.canonicalize();
    return value;
  }

  TGeneralProblem Problem() {
    TGeneralProblem p;
    p.maximize = Chance(50);
    if (Chance(50)) p.objectiveConstant = Number(-9, 9);
    const int n = Int(1, 5);
    const int m = Int(1, 5);
    std::vector<mpq_class> x0;
    for (int j = 0; j < n; ++j) {
      TGeneralVariable v;
      v.name = "v" + std::to_string(j + 1);
      v.cost = Chance(15) ? mpq_class(0) : Number(-5, 5);
      mpq_class x = Number(0, 4);
      switch (Int(0, 5)) {
        case 0:  // 0 <= v
          break;
        case 1:  // l <= v
          v.lower = Number(-4, 4);
          x += v.lower;
          break;
        case 2:  // l <= v <= u
          v.lower = Number(-4, 4);
          v.hasUpper = true;
          v.upper = v.lower + Number(1, 6);
          x = v.lower;
          break;
        case 3:  // v = l
          v.hasUpper = true;
          v.lower = v.upper = Number(-3, 3);
          x = v.lower;
          break;
        case 4:  // v <= u
          v.hasLower = false;
          v.hasUpper = true;
          v.upper = Number(-4, 4);
          x = v.upper - x;
          break;
        default:  // free
          v.hasLower = false;
          x = Number(-4, 4);
          break;
      }
      x0.push_back(x);
      p.variables.push_back(v);
    }
    for (int i = 0; i < m; ++i) {
      TGeneralRow row;
      row.name = "r" + std::to_string(i + 1);
      mpq_class t;
      for (int j = 0; j < n; ++j) {
        if (Chance(40)) continue;
        mpq_class a;
        do a = Number(-4, 4);
        while (a == 0);
        row.terms.emplace_back(j, a);
        t += a * x0[static_cast<std::size_t>(j)];
      }
      switch (Int(0, 4)) {
        case 0:
          row.kind = TRowKind::Less;
          row.upper = t + (Chance(50) ? mpq_class(0) : Number(0, 3));
          break;
        case 1:
          row.kind = TRowKind::Greater;
          row.lower = t - (Chance(50) ? mpq_class(0) : Number(0, 3));
          break;
        case 2:
          row.kind = TRowKind::Equal;
          row.lower = row.upper = t;
          break;
        case 3:
          row.kind = TRowKind::Range;
          row.lower = t - Number(0, 3);
          row.upper = row.lower + Number(1, 4);
          if (row.upper < t) row.upper = t;
          break;
        default:
          row.kind = Chance(30) ? TRowKind::Free : TRowKind::Less;
          row.upper = t + 1;
          break;
      }
      p.rows.push_back(row);
    }
    return p;
  }

 private:
  std::mt19937_64 rng_;
};

// Whether `basis` is optimal (and feasible) for the problem as written.
bool Optimal(const TGeneralProblem& p, const std::vector<int>& basis) {
  const TStandardForm form = ConvertToStandardForm(p);
  try {
    const TOptimalBasis at(form.problem, basis);
    return true;
  } catch (const std::invalid_argument&) {
    return false;
  }
}

// The exact optimum of the problem as written, or false when it has none.
bool OptimumAsWritten(const TGeneralProblem& p, mpq_class& objective) {
  const TStandardForm form = ConvertToStandardForm(p);
  const TExactAnswer answer = SolveExact(form.problem, nullptr);
  if (answer.status != TExactStatus::Optimal) return false;
  objective = MapAnswer(p, form, answer).objective;
  return true;
}

// Beyond a cost's end the basis prices out a column of the variable or row named there: its
// reduced cost (in the standard form) is negative.
bool PricesOut(const TGeneralProblem& p, const std::vector<int>& basis, const std::string& name) {
  const TStandardForm form = ConvertToStandardForm(p);
  TExactAnswer answer;
  if (!AnswerOfBasis(form.problem, basis, {}, answer)) return false;
  for (int j = 0; j < form.problem.n; ++j) {
    const auto column = static_cast<std::size_t>(j);
    if (OriginalNameOfColumn(p, form.columns[column]) != name) continue;
    mpq_class d = form.problem.c[column];
    for (int i = 0; i < form.problem.m; ++i) {
      d -= answer.y[static_cast<std::size_t>(i)] *
           form.problem.A[static_cast<std::size_t>(i)][column];
    }
    if (d < 0) return true;
  }
  return false;
}

// Beyond a limit's end a basic column of the variable or row named there is negative.
bool TurnsNegative(const TGeneralProblem& p, const std::vector<int>& basis,
                   const std::string& name) {
  const TStandardForm form = ConvertToStandardForm(p);
  TExactAnswer answer;
  if (!AnswerOfBasis(form.problem, basis, {}, answer)) return false;
  for (const int column : basis) {
    if (column > form.problem.n) continue;
    const auto j = static_cast<std::size_t>(column - 1);
    if (answer.x[j] < 0 && OriginalNameOfColumn(p, form.columns[j]) == name) return true;
  }
  return false;
}

// The problem with row i's ranged limit moved to `value`.
TGeneralProblem WithLimit(TGeneralProblem p, const TOriginalRhsRange& range,
                          const mpq_class& value) {
  TGeneralRow& row = p.rows[static_cast<std::size_t>(range.row)];
  const mpq_class step = value - range.value;
  if (range.limit != TRangedLimit::Upper) row.lower += step;
  if (range.limit != TRangedLimit::Lower) row.upper += step;
  return p;
}

TEST(OriginalRangingBruteForceTest, EveryEndOfRandomProblemsWithEveryConversionStepHolds) {
  const mpq_class epsilon(1, 64);
  const mpq_class far = 1000;
  TGenerator generate(20261218);
  int ranged = 0;
  int degenerate = 0;
  for (int trial = 0; trial < 300; ++trial) {
    const TGeneralProblem p = generate.Problem();
    const TStandardForm form = ConvertToStandardForm(p);
    const TExactAnswer answer = SolveExact(form.problem, nullptr);
    if (answer.status != TExactStatus::Optimal) continue;
    SCOPED_TRACE("trial " + std::to_string(trial));
    const std::vector<int>& basis = answer.basis;
    const TOriginalRanging ranging = RangeAsWritten(p, form, basis);
    const TOriginalAnswer original = MapAnswer(p, form, answer);
    ++ranged;
    if (ranging.degenerate) ++degenerate;
    ASSERT_EQ(ranging.costs.size(), p.variables.size());
    for (std::size_t j = 0; j < p.variables.size(); ++j) {
      const TOriginalCostRange& range = ranging.costs[j];
      SCOPED_TRACE("cost of " + p.variables[j].name);
      EXPECT_EQ(range.value, p.variables[j].cost);
      const auto moved = [&](const mpq_class& cost) {
        TGeneralProblem q = p;
        q.variables[j].cost = cost;
        return q;
      };
      const auto checkEnd = [&](const TOriginalRangeEnd& end, int side) {
        if (!end.finite) {
          EXPECT_TRUE(Optimal(moved(range.value + side * far), basis));
          return;
        }
        EXPECT_TRUE(side * (end.value - range.value) >= 0);
        const TGeneralProblem at = moved(end.value);
        EXPECT_TRUE(Optimal(at, basis));
        mpq_class objective;
        ASSERT_TRUE(OptimumAsWritten(at, objective));
        EXPECT_EQ(objective, end.objective);
        // Just inside (the range holds the cost as written).
        const mpq_class width = abs(end.value - range.value);
        EXPECT_TRUE(
            Optimal(moved(end.value - side * (width < epsilon ? width / 2 : epsilon)), basis));
        const TGeneralProblem beyond = moved(end.value + side * epsilon);
        EXPECT_FALSE(Optimal(beyond, basis));
        EXPECT_TRUE(PricesOut(beyond, basis, end.name)) << end.name;
      };
      checkEnd(range.lower, -1);
      checkEnd(range.upper, 1);
    }
    for (const TOriginalRhsRange& range : ranging.rhs) {
      const TGeneralRow& row = p.rows[static_cast<std::size_t>(range.row)];
      SCOPED_TRACE("limit of " + row.name);
      // The rate at the basis is the dual of the answer, but for a range row whose limits both
      // hold.
      if (range.limit != TRangedLimit::Both || row.kind != TRowKind::Range) {
        EXPECT_EQ(range.dual, original.dual[static_cast<std::size_t>(range.row)]);
      }
      const auto checkEnd = [&](const TOriginalRangeEnd& end, int side) {
        if (!end.finite) {
          EXPECT_TRUE(Optimal(WithLimit(p, range, range.value + side * far), basis));
          return;
        }
        EXPECT_TRUE(side * (end.value - range.value) >= 0);
        const TGeneralProblem at = WithLimit(p, range, end.value);
        EXPECT_TRUE(Optimal(at, basis));
        mpq_class objective;
        ASSERT_TRUE(OptimumAsWritten(at, objective));
        EXPECT_EQ(objective, end.objective);
        EXPECT_EQ(end.objective, original.objective + range.dual * (end.value - range.value));
        const TGeneralProblem beyond = WithLimit(p, range, end.value + side * epsilon);
        EXPECT_FALSE(Optimal(beyond, basis));
        if (!end.name.empty()) {
          EXPECT_TRUE(TurnsNegative(beyond, basis, end.name)) << end.name;
        }
      };
      checkEnd(range.lower, -1);
      checkEnd(range.upper, 1);
      // One-sided rates: the optimum as written just beside the limit.
      const auto checkRate = [&](bool finite, const mpq_class& rate, int side) {
        const mpq_class step(side, 1 << 20);
        mpq_class moved;
        const bool optimal = OptimumAsWritten(WithLimit(p, range, range.value + step), moved);
        EXPECT_EQ(optimal, finite);
        if (optimal && finite) {
          EXPECT_EQ((moved - original.objective) / step, rate);
        }
      };
      if (range.degenerate) {
        checkRate(range.downFinite, range.down, -1);
        checkRate(range.upFinite, range.up, 1);
      }
    }
  }
  EXPECT_GE(ranged, 100);
  EXPECT_GE(degenerate, 10);
}

// The answer of the final basis as written is exact: a dual that is 0 is 0, and every value is
// the 80-bit real nearest the exact one, whatever the float values say.
TEST(FinalBasisAnswerTest, IsTheExactAnswerOfTheBasisRounded) {
  const TGeneralProblem problem = ReadLp(
      "Maximize\n z: x + y\nSubject To\n c1: 3 x + 3 y <= 11\n c2: x <= 100\n"
      "c3: x - y = 0\nEnd\n");
  const TStandardForm form = ConvertToStandardForm(problem);
  const TExactAnswer exact = SolveExact(form.problem, nullptr);
  ASSERT_EQ(exact.status, TExactStatus::Optimal);
  // Float values off in their last bits.
  std::vector<long double> columns(static_cast<std::size_t>(form.problem.n), 0);
  for (std::size_t j = 0; j < columns.size(); ++j) {
    columns[j] = NearestLongDouble(exact.x[j]) * (1 + 1E-18L);
  }
  const TFloatOriginal answer =
      FinalBasisAnswer(problem, form, TExactStatus::Optimal, columns, exact.basis, {});
  EXPECT_EQ(answer.objective, 11.0L / 3);
  EXPECT_EQ(answer.x, (std::vector<long double>{11.0L / 6, 11.0L / 6}));
  EXPECT_EQ(answer.activity, (std::vector<long double>{11, 11.0L / 6, 0}));
  ASSERT_EQ(answer.dual.size(), 3U);
  EXPECT_EQ(answer.dual[0], 1.0L / 3);
  EXPECT_EQ(answer.dual[1], 0);
  EXPECT_FALSE(std::signbit(answer.dual[1]));
  EXPECT_EQ(answer.dual[2], 0);
  // Without a basis to answer from: the float values as they are.
  const TFloatOriginal floating =
      FinalBasisAnswer(problem, form, TExactStatus::Optimal, columns, {1}, {});
  EXPECT_EQ(floating.x[0], columns[0]);
}

}  // namespace
