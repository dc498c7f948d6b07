// The acceptance test: what it passes is right; whatever it cannot resolve is a doubt.

#include "solver/acceptance.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fp_check.h"
#include "solver/simplex_solver.h"
#include "tests/solver/solver_test_support.h"

namespace {

// A basis of a problem as read, judged as an optimum: the system is the problem itself (no row
// negated, none dropped).
struct TOptimumCase {
  TMatrix A;
  TCount m = 0;
  TCount n = 0;
  TRowVector b;
  TColVector c;
  TIndexList basisList;
  TIndexList nonbasisList;
  TRowVector xB;
  TReal z = 0;
  bool valuesHold = false;

  bool Judge() {
    const TAcceptanceTest test(A, m, n, b);
    ClearFpFlags();
    const bool pass = test.Optimum(A, m, b, c, basisList, nonbasisList, xB, z, valuesHold);
    EXPECT_NO_THROW(CheckFp()) << "the test leaves the flags as it found them";
    return pass;
  }
};

// x1 + 1000 x2 = 2000, x1 - x2 = 0 with the basis {1, 2}; column 3 is a copy of column 1, with
// cost 1 + delta beside c1 = 1: its reduced cost is delta.
TOptimumCase TwoRows(TReal x1, TReal x2, TReal delta) {
  TOptimumCase run;
  run.m = 2;
  run.n = 3;
  run.A(1, 1) = 1;
  run.A(1, 2) = 1000;
  run.A(2, 1) = 1;
  run.A(2, 2) = -1;
  run.A(1, 3) = 1;
  run.A(2, 3) = 1;
  run.b(1) = 2000;
  run.c(1) = 1;
  run.c(3) = 1 + delta;
  run.basisList(1) = 1;
  run.basisList(2) = 2;
  run.nonbasisList(1) = 3;
  run.xB(1) = x1;
  run.xB(2) = x2;
  return run;
}

constexpr TReal Exact = 2000.0L / 1001;  // x1 = x2

struct TRuleCase {
  const char* name;
  TReal x1;
  TReal x2;
  TReal delta;
  bool pass;
};
void PrintTo(const TRuleCase& row, std::ostream* os) { *os << row.name; }

class AcceptOptimumTest : public ::testing::TestWithParam<TRuleCase> {};

TEST_P(AcceptOptimumTest, PassesOnlyValuesThatHoldAndPricesBeyondRounding) {
  TOptimumCase run = TwoRows(GetParam().x1, GetParam().x2, GetParam().delta);
  EXPECT_EQ(run.Judge(), GetParam().pass);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AcceptOptimumTest,
    ::testing::Values(TRuleCase{"exact", Exact, Exact, 1, true},
                      // Listed values off by 1E-9 relative are refined with the fresh inverse.
                      TRuleCase{"refined", Exact*(1 + 1E-9L), Exact, 1, true},
                      // Far off: fresh values replace them.
                      TRuleCase{"fresh", 1, 1, 1, true},
                      // A reduced cost of 1E-6 is real; one of 0, or of -1E-13 (above -Eps), is a
                      // doubt: its sign is not resolved, or the basis is not optimal.
                      TRuleCase{"small_positive_price", Exact, Exact, 1E-6L, true},
                      TRuleCase{"zero_price", Exact, Exact, 0, false},
                      TRuleCase{"negative_price_above_minus_eps", Exact, Exact, -1E-13L, false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(AcceptOptimumTest, ListsSettledValuesAndTellsWhetherTheyHold) {
  TOptimumCase run = TwoRows(1, 1, 0);  // a doubt by its price, but the values settle
  EXPECT_FALSE(run.Judge());
  EXPECT_TRUE(run.valuesHold);
  EXPECT_NEAR(static_cast<double>(run.xB(1)), static_cast<double>(Exact), 1E-15);
}

TEST(AcceptOptimumTest, ChecksEquationsThatPhase1Dropped) {
  // x = 1 and 1E11 x = 99999999999 as read: phase 1 keeps only the second equation, whose
  // solution x = 0.99999999999 misses the first by 1E-11, beyond 1E-12 of its scale.
  TMatrix A;
  A(1, 1) = 1;
  A(2, 1) = 1E11L;
  TRowVector b;
  b(1) = 1;
  b(2) = 99999999999.0L;
  const TAcceptanceTest test(A, 2, 1, b);
  TMatrix reduced;
  reduced(1, 1) = 1E11L;
  TRowVector bReduced;
  bReduced(1) = 99999999999.0L;
  TColVector c;
  TIndexList basisList;
  basisList(1) = 1;
  TIndexList nonbasisList;
  TRowVector xB;
  xB(1) = 0.99999999999L;
  TReal z = 0;
  bool valuesHold = true;
  ClearFpFlags();
  EXPECT_FALSE(test.Optimum(reduced, 1, bReduced, c, basisList, nonbasisList, xB, z, valuesHold));
  EXPECT_FALSE(valuesHold);
}

TEST(AcceptOptimumTest, DoubtsABasisWhoseFreshInversionSkipsAPivotOrFaults) {
  // Two equal columns: the inversion skips the second pivot.
  TOptimumCase run = TwoRows(1, 1, 1);
  run.A(1, 2) = 1;
  run.A(2, 2) = 1;
  EXPECT_FALSE(run.Judge());
  // Values whose products overflow: a doubt, no fault raised.
  TOptimumCase huge = TwoRows(1E4931L, 1E4931L, 1);
  EXPECT_FALSE(huge.Judge());
}

// A value below zero passes only by the rounding of its own terms, nu(k) = sum_l |Binv(k, l)|
// |b(l)|, not by 1E-12 of the largest value: a column scaled over many decades must not lend its
// size to the others. Basis {1, 2} with x1 = 1E8 (column 1E-8 in row 1, `a21` in row 2),
// x2 = 1 - a21 x1 in row 2, x3 (cost 1, no entries) priced 1.
TEST(AcceptOptimumTest, AdmitsNegativeValuesOfTheRoundingOfTheirOwnTermsOnly) {
  struct Row {
    const char* name;
    TReal a21;
    TReal b2;
    TReal x2;
    bool pass;
  };
  for (const Row& row : {// x2 = 0 from 1 - 1: rounding noise of its terms' size 2 passes.
                         Row{"cancellation_noise", 1E-8L, 1, -1E-13L, true},
                         // x2 = -1E-13 and -1E-9 exactly: negative, however small beside x1.
                         Row{"negative_1e-13", 0, -1E-13L, -1E-13L, false},
                         Row{"negative_1e-9", 0, -1E-9L, -1E-9L, false}}) {
    SCOPED_TRACE(row.name);
    TOptimumCase run;
    run.m = 2;
    run.n = 3;
    run.A(1, 1) = 1E-8L;
    run.A(2, 1) = row.a21;
    run.A(2, 2) = 1;
    run.b(1) = 1;
    run.b(2) = row.b2;
    run.c(3) = 1;
    run.basisList(1) = 1;
    run.basisList(2) = 2;
    run.nonbasisList(1) = 3;
    run.xB(1) = 1E8L;
    run.xB(2) = row.x2;
    EXPECT_EQ(run.Judge(), row.pass);
  }
}

// "Empty" and "unbounded" are never passed: they are decided exactly.
TEST(AcceptanceTest, NeverPassesAnEmptyRegionOrAnUnboundedObjective) {
  TProblem empty(2, 2, {{1, 1, 1}, {1, 1, 3}}, {1, 1});
  Solve(empty.w);
  EXPECT_TRUE(empty.w.infeasible);
  EXPECT_FALSE(empty.w.trace.accepted);
  TProblem unbounded(1, 2, {{1, -1, 1}}, {0, -1});
  Solve(unbounded.w);
  EXPECT_TRUE(unbounded.w.unbounded);
  EXPECT_FALSE(unbounded.w.trace.accepted);
  TProblem optimum(1, 2, {{1, 1, 1}}, {1, 2});
  Solve(optimum.w);
  EXPECT_TRUE(optimum.w.trace.accepted);
}

}  // namespace
