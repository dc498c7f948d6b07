// The acceptance test: what it passes is proven, its listed values to nine digits; whatever it
// cannot prove is a doubt.

#include "solver/acceptance.h"

#include <gtest/gtest.h>

#include <cfenv>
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
    TInverse Binv;
    InvertBasis(A, m, basisList, Binv);
    ClearFpFlags();
    const bool pass = test.Optimum(A, m, b, c, basisList, nonbasisList, Binv, xB, z, valuesHold);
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
  run.z = x1;  // cB.xB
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

TEST_P(AcceptOptimumTest, PassesOnlyValuesAndPricesItsEnclosuresProve) {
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
                      // A reduced cost of 1E-6 or 1E-15 is proven; one of 0 (inexact multipliers),
                      // or of -1E-13 (above -Eps), is a doubt: its sign is not proven, or the
                      // basis is not optimal.
                      TRuleCase{"small_positive_price", Exact, Exact, 1E-6L, true},
                      TRuleCase{"tiny_positive_price", Exact, Exact, 1E-15L, true},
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
  TInverse Binv;
  Binv(1, 1) = 1E-11L;
  EXPECT_FALSE(
      test.Optimum(reduced, 1, bReduced, c, basisList, nonbasisList, Binv, xB, z, valuesHold));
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

// A value passes only when its sign is resolved by the rounding of its own terms, not by 1E-12
// of the largest value: a column scaled over many decades must not lend its size to the others.
// Basis {1, 2} with x1 = 1E8 (column 1E-8 in row 1, `a21` in row 2), x2 = b2 - a21 x1 in row 2,
// x3 (cost 1, no entries) priced 1.
TEST(AcceptOptimumTest, PassesOnlyValuesWhoseSignTheirOwnRoundingResolves) {
  struct Row {
    const char* name;
    TReal a21;
    TReal b2;
    TReal x2;
    bool pass;
  };
  for (const Row& row : {// x2 = 1 stands well above the rounding of its terms.
                         Row{"resolved", 0, 1, 1, true},
                         // x2 = 0 from 1 - 1: a value within the rounding of its terms' size 2
                         // could be either side of zero, a doubt.
                         Row{"cancellation_noise", 1E-8L, 1, -1E-13L, false},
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

// Listed values that hold by the listing's rule (residuals within 1E-12 of their scale) but lie
// 1E-7 from the exact values of an ill-conditioned basis are not passed: the exact values are
// listed in their place. x1 + x2 = 2, x1 + (1 + 1E-6) x2 = 2 + 1E-6 (x = (1, 1)), column 3 with a
// reduced cost of 1.
TEST(AcceptOptimumTest, PassesOnlyListedValuesProvenToNineDigits) {
  for (const TReal offset : {0.0L, 1E-13L, 1E-7L}) {
    SCOPED_TRACE(static_cast<double>(offset));
    TOptimumCase run;
    run.m = 2;
    run.n = 3;
    run.A(1, 1) = 1;
    run.A(1, 2) = 1;
    run.A(2, 1) = 1;
    run.A(2, 2) = 1 + 1E-6L;
    run.b(1) = 2;
    run.b(2) = 2 + 1E-6L;
    run.c(3) = 1;
    run.basisList(1) = 1;
    run.basisList(2) = 2;
    run.nonbasisList(1) = 3;
    run.xB(1) = 1 + offset;
    run.xB(2) = 1 - offset;
    EXPECT_EQ(run.Judge(), offset < 1E-9L);
    EXPECT_TRUE(run.valuesHold);
    EXPECT_EQ(run.xB(1), 1 + offset) << "the listing keeps the values that hold";
  }
}

// The proof multiplies the whole approximate inverse with the basis, four of its rows at a time
// and the rest one by one: a 5 x 5 basis passes with its own inverse, and is doubted when a
// single entry of that inverse is spoiled, in any row. Basis {1..5}: 4 on the diagonal and 1
// beside it, x = (1, 2, 3, 4, 5), every basic cost 1; column 6 is e1, priced 10 - y1 > 0.
TEST(AcceptOptimumTest, ProvesWithTheWholeApproximateInverse) {
  struct Spoil {
    int row;  // 0: none
    int column;
  };
  for (const Spoil spoil :
       {Spoil{0, 0}, Spoil{1, 1}, Spoil{2, 5}, Spoil{4, 3}, Spoil{5, 2}, Spoil{5, 5}}) {
    SCOPED_TRACE(testing::Message() << spoil.row << ", " << spoil.column);
    TOptimumCase run;
    run.m = 5;
    run.n = 6;
    for (int i = 1; i <= 5; ++i) {
      run.A(i, i) = 4;
      if (i > 1) run.A(i, i - 1) = 1;
      if (i < 5) run.A(i, i + 1) = 1;
      run.c(i) = 1;
      run.basisList(i) = i;
      run.xB(i) = i;
    }
    for (int i = 1; i <= 5; ++i) {
      for (int j = 1; j <= 5; ++j) run.b(i) = run.A(i, j) * j + run.b(i);
    }
    run.A(1, 6) = 1;
    run.c(6) = 10;
    run.nonbasisList(1) = 6;
    run.z = 15;
    const TAcceptanceTest test(run.A, run.m, run.n, run.b);
    TInverse Binv;
    ASSERT_TRUE(InvertBasis(run.A, run.m, run.basisList, Binv));
    if (spoil.row != 0) Binv(spoil.row, spoil.column) = Binv(spoil.row, spoil.column) + 2;
    ClearFpFlags();
    EXPECT_EQ(test.Optimum(run.A, run.m, run.b, run.c, run.basisList, run.nonbasisList, Binv,
                           run.xB, run.z, run.valuesHold),
              spoil.row == 0);
    EXPECT_TRUE(run.valuesHold);
    EXPECT_EQ(run.xB(3), 3) << "the values as listed hold";
  }
}

// A value or price that is exactly 0 by structure is proven: the enclosure of a basis that its
// approximate inverse inverts exactly, with exact residuals, is the point itself. Basis {1, 2} of
// x1 + x3 = 1, x2 + x3 = 0 (x2 = 0, degenerate), column 3 priced `c3`, column 4 empty and free.
TEST(AcceptOptimumTest, PassesValuesAndPricesThatAreExactlyZero) {
  struct Row {
    const char* name;
    TReal c3;
    bool pass;
  };
  for (const Row& row : {Row{"degenerate_value", 1, true}, Row{"zero_price", 0, true},
                         Row{"negative_price", -1, false}}) {
    SCOPED_TRACE(row.name);
    TOptimumCase run;
    run.m = 2;
    run.n = 4;
    run.A(1, 1) = 1;
    run.A(2, 2) = 1;
    run.A(1, 3) = 1;
    run.A(2, 3) = 1;
    run.b(1) = 1;
    run.c(3) = row.c3;
    run.basisList(1) = 1;
    run.basisList(2) = 2;
    run.nonbasisList(1) = 3;
    run.nonbasisList(2) = 4;
    run.xB(1) = 1;
    EXPECT_EQ(run.Judge(), row.pass);
  }
}

// A row that phase 1 negated (b < 0 as read) is undone in the proof: the optimum of -x1 - x2 = -2
// at x1 = 2 passes.
TEST(AcceptOptimumTest, JudgesTheProblemAsReadAfterPhase1NegatedARow) {
  TMatrix read;
  read(1, 1) = -1;
  read(1, 2) = -1;
  TRowVector bRead;
  bRead(1) = -2;
  const TAcceptanceTest test(read, 1, 2, bRead);
  TMatrix negated;
  negated(1, 1) = 1;
  negated(1, 2) = 1;
  TRowVector bNegated;
  bNegated(1) = 2;
  TColVector c;
  c(1) = 1;
  c(2) = 3;
  TIndexList basisList;
  basisList(1) = 1;
  TIndexList nonbasisList;
  nonbasisList(1) = 2;
  TRowVector xB;
  xB(1) = 2;
  TReal z = 2;
  bool valuesHold = false;
  TInverse Binv;
  Binv(1, 1) = 1;
  ClearFpFlags();
  EXPECT_TRUE(
      test.Optimum(negated, 1, bNegated, c, basisList, nonbasisList, Binv, xB, z, valuesHold));
}

// An optimum after phase 1 dropped an equation as redundant is never passed, though its values
// hold: the drop claims an exact dependence that no enclosure proves.
TEST(AcceptanceTest, NeverPassesAnOptimumAfterADroppedEquation) {
  TProblem redundant(2, 3, {{1, 1, 1, 2}, {2, 2, 2, 4}}, {1, 2, 3});
  Solve(redundant.w);
  EXPECT_EQ(redundant.w.trace.droppedCount, 1);
  EXPECT_FALSE(redundant.w.infeasible || redundant.w.unbounded);
  EXPECT_TRUE(redundant.w.trace.valuesHold);
  EXPECT_FALSE(redundant.w.trace.accepted);
}

// The proof's arithmetic rounds upward, its lower bounds from the negated terms: an inexact sum
// is enclosed by two neighbouring reals, an exact one by the point, and the caller's rounding
// mode is back afterwards.
TEST(AcceptanceTest, EnclosesSumsUnderUpwardRounding) {
  // third = 1/3 + 2^-65/3, so 3 * third (66 bits) - 1 = 2^-65: the bounds of the rounded
  // product are neighbours near 1, at most 2^-63 apart.
  const TReal third = 1.0L / 3;
  const TSumBounds inexact = EncloseSumOfProducts({third, 1}, {3, -1}, 0);
  EXPECT_LT(inexact.lower, inexact.upper);
  EXPECT_LE(inexact.lower, 0x1p-65L);
  EXPECT_GE(inexact.upper, 0x1p-65L);
  EXPECT_LE(inexact.upper - inexact.lower, 0x1p-63L);
  const TSumBounds exact = EncloseSumOfProducts({2, 0.5L}, {3, -4}, 1);
  EXPECT_EQ(exact.lower, 5);
  EXPECT_EQ(exact.upper, 5);
  EXPECT_EQ(std::fegetround(), FE_TONEAREST);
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
