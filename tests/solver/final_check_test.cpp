// The final check of an optimum: the soundness test itself, and what the driver does when the
// listed values fail it (fresh values, further iterations, the error).

#include "solver/final_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fp_check.h"
#include "platform/text_file.h"
#include "solver/simplex_solver.h"
#include "solver/simplex_steps.h"
#include "tests/solver/solver_test_support.h"

namespace {

struct SoundCase {
  const char* name;
  std::vector<TReal> x;  // x1, x2 of  x1 + 1000 x2 = 2000,  x1 - x2 = 0 (as read); basis {1, 2}
  bool sound;
};
void PrintTo(const SoundCase& row, std::ostream* os) { *os << row.name; }

// x1 + x2 = 1 (as read), with both columns basic.
struct TSumOfTwo {
  TSumOfTwo() {
    A(1, 1) = 1;
    A(1, 2) = 1;
    b(1) = 1;
    basisList(1) = 1;
    basisList(2) = 2;
  }
  TMatrix A;
  TRowVector b;
  TIndexList basisList;
};

class FinalCheckSoundTest : public ::testing::TestWithParam<SoundCase> {};

TEST_P(FinalCheckSoundTest, JudgesTheListedSolutionAgainstTheProblemAsRead) {
  TMatrix A;
  A(1, 1) = 1;
  A(1, 2) = 1000;
  A(2, 1) = 1;
  A(2, 2) = -1;
  TRowVector b;
  b(1) = 2000;
  const TFinalCheck check(A, 2, 2, b);
  TIndexList basisList;
  basisList(1) = 1;
  basisList(2) = 2;
  TRowVector xB;
  xB(1) = GetParam().x[0];
  xB(2) = GetParam().x[1];
  ClearFpFlags();
  EXPECT_EQ(check.Sound(2, basisList, xB), GetParam().sound);
}

// The exact solution is x1 = x2 = 2000/1001 = 1.998001998...
constexpr TReal Exact = 2000.0L / 1001;

INSTANTIATE_TEST_SUITE_P(
    Cases, FinalCheckSoundTest,
    ::testing::Values(SoundCase{"exact", {Exact, Exact}, true},
                      // 1E-9 relative off: within 1E-9 of the rows' scales (4000 and 4).
                      SoundCase{"rounding_size_error", {Exact * (1 + 1E-9L), Exact}, true},
                      SoundCase{"residual_beyond_row_scale", {Exact * (1 + 1E-7L), Exact}, false},
                      SoundCase{"plainly_negative", {-Exact, -Exact}, false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(FinalCheckSoundTest, AdmitsNegativeValuesOfRoundingSizeOnly) {
  // x2 may lie below 0 by 1E-12 * max |x| at most.
  const TSumOfTwo sum;
  const TFinalCheck check(sum.A, 1, 2, sum.b);
  const TIndexList& basisList = sum.basisList;
  TRowVector xB;
  ClearFpFlags();
  for (const TReal below : {1E-13L, 1E-11L}) {
    xB(1) = 1 + below;
    xB(2) = -below;
    EXPECT_EQ(check.Sound(2, basisList, xB), below < 1E-12L) << static_cast<double>(below);
  }
}

TEST(FinalCheckSoundTest, AdmitsRoundingNoiseOfARowWithNoiseSizeTermsOnly) {
  // x1 - x2 = 0 at a degenerate vertex: both values are rounding noise beside x3 = 1E3; the
  // row misses 0 by 100% of its own terms but by 1E-18 of max |A_2j| * max |x|.
  TMatrix A;
  A(1, 3) = 1;
  A(2, 1) = 1;
  A(2, 2) = -1;
  TRowVector b;
  b(1) = 1000;
  const TFinalCheck check(A, 2, 3, b);
  TIndexList basisList;
  basisList(1) = 3;
  basisList(2) = 1;
  basisList(3) = 2;
  TRowVector xB;
  xB(1) = 1000;
  xB(2) = 1E-15L;
  xB(3) = 0;
  ClearFpFlags();
  EXPECT_TRUE(check.Sound(3, basisList, xB));
  xB(2) = 1E-9L;  // 1E-12 of max |x|: beyond rounding
  EXPECT_FALSE(check.Sound(3, basisList, xB));
}

TEST(FinalCheckSoundTest, ChecksEquationsThatPhase1DroppedAndLeavesTheFlagsAsFound) {
  // Equation 2 as read, x1 = 5, is gone from the reduced system; x1 = 1 satisfies equation 1.
  TMatrix A;
  A(1, 1) = 1;
  A(2, 1) = 1;
  TRowVector b;
  b(1) = 1;
  b(2) = 5;
  const TFinalCheck check(A, 2, 1, b);
  TIndexList basisList;
  basisList(1) = 1;
  TRowVector xB;
  xB(1) = 1;
  ClearFpFlags();
  EXPECT_FALSE(check.Sound(1, basisList, xB));
  // A value whose products overflow fails the check without raising a fault.
  xB(1) = 1E4931L;
  A(1, 1) = 1E10L;
  const TFinalCheck huge(A, 1, 1, b);
  EXPECT_FALSE(huge.Sound(1, basisList, xB));
  EXPECT_NO_THROW(CheckFp());
}

// A problem with a basis, for ConfirmOptimum.
struct TConfirm {
  TMatrix A;
  TCount m = 0;
  TCount n = 0;
  TRowVector b;
  TColVector c;
  TIndexList basisList;
  TIndexList nonbasisList;
  TInverse Binv;
  TRowVector xB;
  TReal z = 0;
  bool bounded = true;
  TIterationTally tally;
  std::string log;

  void Confirm() {
    const TFinalCheck check(A, m, n, b);
    InvertBasis(A, m, basisList, Binv);
    TTempDir dir;
    const std::string path = dir.File("confirm.out");
    ClearFpFlags();
    try {
      TTextFileWriter file(path);
      ConfirmOptimum(check, A, m, n, b, c, basisList, nonbasisList, file, xB, z, Binv, bounded,
                     tally);
      file.Close();
    } catch (...) {
      log = ReadBytes(path);
      throw;
    }
    log = ReadBytes(path);
  }
};

// x1 + x3 = 1, x2 - x3 = -1 with the basis {1, 2}: xB = (1, -1) is not feasible.
TConfirm InfeasibleBasis(TReal c3) {
  TConfirm run;
  run.m = 2;
  run.n = 3;
  run.A(1, 1) = 1;
  run.A(1, 3) = 1;
  run.A(2, 2) = 1;
  run.A(2, 3) = -1;
  run.b(1) = 1;
  run.b(2) = -1;
  run.c(3) = c3;
  run.basisList(1) = 1;
  run.basisList(2) = 2;
  run.nonbasisList(1) = 3;
  run.xB(1) = 1;
  run.xB(2) = -1;
  return run;
}

TEST(ConfirmOptimumTest, KeepsSoundListedValuesAndWritesNothing) {
  TConfirm run = InfeasibleBasis(-1);
  run.basisList(1) = 3;
  run.basisList(2) = 2;
  run.nonbasisList(1) = 1;
  run.xB(1) = 1;
  run.xB(2) = 0;
  run.z = 42;  // not recomputed
  run.Confirm();
  EXPECT_EQ(run.xB(1), 1);
  EXPECT_EQ(run.xB(2), 0);
  EXPECT_EQ(run.z, 42);
  EXPECT_EQ(run.log, "");
}

TEST(ConfirmOptimumTest, ListsTheFreshValuesWhenOnlyTheyAreSound) {
  TConfirm run = InfeasibleBasis(-1);
  run.basisList(1) = 3;
  run.basisList(2) = 2;
  run.nonbasisList(1) = 1;
  run.xB(1) = 1;
  run.xB(2) = -0.5L;  // the iterations' value gone wrong; B^-1.b gives (1, 0)
  run.Confirm();
  EXPECT_EQ(run.xB(1), 1);
  EXPECT_EQ(run.xB(2), 0);
  EXPECT_EQ(run.z, -1);
  EXPECT_TRUE(run.bounded);
  EXPECT_EQ(run.log, "") << "no further iteration";
}

TEST(ConfirmOptimumTest, IteratesOnFromTheFreshInverseWhenNeitherIsSound) {
  // From {1, 2} column 3 enters (d3 = -1) and row 1 leaves: x3 = 1, x2 = 0 is the optimum.
  TConfirm run = InfeasibleBasis(-1);
  run.Confirm();
  EXPECT_TRUE(run.bounded);
  EXPECT_EQ(run.basisList(1), 3);
  EXPECT_EQ(run.xB(1), 1);
  EXPECT_EQ(run.xB(2), 0);
  EXPECT_EQ(run.z, -1);
  EXPECT_EQ(run.tally.exchanges, 1);
  EXPECT_NE(run.log.find("Tausche 1 gegen 3\r\n"), std::string::npos);
}

// Column 4 = -e1 with c4 = -1: a column that, priced negative, makes the objective unbounded.
void AddRayColumn(TConfirm& run) {
  run.n = 4;
  run.A(1, 4) = -1;
  run.c(4) = -1;
}

TEST(ConfirmOptimumTest, AcceptsAnUnboundedEndOfTheFurtherIterations) {
  // Column 4 = -e1 has no positive entry in the transformed column, so once it prices negative
  // the objective is unbounded below (x1 = 1 + x4 grows with it).
  TConfirm run = InfeasibleBasis(0);
  AddRayColumn(run);
  run.nonbasisList(2) = 4;
  run.Confirm();
  EXPECT_FALSE(run.bounded);
}

TEST(ConfirmOptimumTest, RaisesTheInstabilityWhenTheFreshInversePricesAnUnsoundBasisOptimal) {
  // c3 = 1: the infeasible basis {1, 2} prices optimal, so further iterations would stop at
  // once; none is run.
  TConfirm run = InfeasibleBasis(1);
  EXPECT_THROW_MSG(run.Confirm(), ENumericallyUnstable,
                   "Numerisch instabil: die berechnete Lösung erfüllt die Nebenbedingungen nicht");
  EXPECT_EQ(run.log, "");
}

TEST(ConfirmOptimumTest, IteratesOnWhenTheFreshInversePricesAColumnNegative) {
  // The basis {3, 2} with xB = (1, 0) is feasible, but column 4 = -e1 with c4 = -1 prices
  // d4 = -1 from the fresh inverse (the iterations' prices said optimal): the iterations go on
  // and find the objective unbounded below.
  TConfirm run = InfeasibleBasis(0);
  AddRayColumn(run);
  run.basisList(1) = 3;
  run.nonbasisList(1) = 1;
  run.nonbasisList(2) = 4;
  run.xB(1) = 1;
  run.xB(2) = 0;
  run.Confirm();
  EXPECT_FALSE(run.bounded);
  EXPECT_NE(run.log.find("Zielfunktionswert"), std::string::npos);
  EXPECT_EQ(run.log.find("Tausche"), std::string::npos);
}

TEST(ConfirmOptimumTest, RaisesTheInstabilityForANegativeValueTheBasisResolves) {
  // x1 = 1E10, x2 = -1 from the identity basis: -1 lies within UnresolvedNegativeSlack of
  // max |x|, but its error bound |Binv(2, 2)| * (|b2| + |x2|) = 2 leaves no doubt that it is
  // below 0.
  TConfirm run;
  run.m = 2;
  run.n = 2;
  run.A(1, 1) = 1;
  run.A(2, 2) = 1;
  run.b(1) = 1E10L;
  run.b(2) = -1;
  run.basisList(1) = 1;
  run.basisList(2) = 2;
  run.xB(1) = 1E10L;
  run.xB(2) = -1;
  EXPECT_THROW_MSG(run.Confirm(), ENumericallyUnstable,
                   "Numerisch instabil: die berechnete Lösung erfüllt die Nebenbedingungen nicht");
}

TEST(ConfirmOptimumTest, ReportsUnboundedForABasisDependentAlongARay) {
  // x1 - x2 = 0 twice (as read) with both columns basic: the basis is singular along v = (1, 1),
  // and c.v = -1, so x1 = x2 = t is feasible for every t >= 0 and c.x falls without bound.
  TConfirm run;
  run.m = 2;
  run.n = 2;
  run.A(1, 1) = 1;
  run.A(1, 2) = -1;
  run.A(2, 1) = 2;
  run.A(2, 2) = -2;
  run.c(1) = -1;
  run.basisList(1) = 1;
  run.basisList(2) = 2;
  run.Confirm();
  EXPECT_FALSE(run.bounded);
  EXPECT_EQ(run.log, "");
}

TEST(ConfirmOptimumTest, ListsValuesSolvedFromEveryEquationWhenTheListedOnesAreNotAccurate) {
  // x1 + 1000 x2 = 2000, x1 - x2 = 0: listed values 1E-10 off pass the check (1E-9 of the rows'
  // scales) but not AccurateResidual; the values solved from both equations replace them.
  TConfirm run;
  run.m = 2;
  run.n = 2;
  run.A(1, 1) = 1;
  run.A(1, 2) = 1000;
  run.A(2, 1) = 1;
  run.A(2, 2) = -1;
  run.b(1) = 2000;
  run.c(1) = 1;
  run.c(2) = 1;
  run.basisList(1) = 1;
  run.basisList(2) = 2;
  run.xB(1) = Exact * (1 + 1E-10L);
  run.xB(2) = Exact;
  run.z = 42;
  run.Confirm();
  EXPECT_NEAR(static_cast<double>(run.xB(1) / Exact - 1), 0, 1E-17);
  EXPECT_NEAR(static_cast<double>(run.xB(2) / Exact - 1), 0, 1E-17);
  EXPECT_EQ(run.z, run.xB(1) + run.xB(2));
  EXPECT_EQ(run.log, "");
}

TEST(FinalCheckSoundTest, AdmitsAnUnresolvedNegativeValueOnlyWhenAskedTo) {
  const TSumOfTwo sum;
  const TFinalCheck check(sum.A, 1, 2, sum.b);
  const TIndexList& basisList = sum.basisList;
  TRowVector xB;
  xB(1) = 1 + 1E-10L;
  xB(2) = -1E-10L;  // beyond NegativeSlack, within UnresolvedNegativeSlack
  EXPECT_FALSE(check.Sound(2, basisList, xB));
  EXPECT_TRUE(check.SoundWithinResolution(2, basisList, xB));
  xB(1) = 1 + 1E-8L;
  xB(2) = -1E-8L;
  EXPECT_FALSE(check.SoundWithinResolution(2, basisList, xB));
}

TEST(FinalCheckSolveTest, SolvesTheBasicColumnsOverEveryEquationAsRead) {
  // Three equations in the basic columns 1, 2 (column 3 nonbasic): the first two are nearly
  // parallel, the third (a combination of them) is not; elimination over all three finds
  // x1 = 1, x2 = 2 to the last bit.
  TMatrix A;
  A(1, 1) = 1;
  A(1, 2) = 1;
  A(1, 3) = 5;
  A(2, 1) = 1;
  A(2, 2) = 1 + 0x1p-40L;
  A(3, 1) = 2;
  A(3, 2) = 2 + 0x1p-40L;
  TRowVector b;
  b(1) = 3;
  b(2) = 3 + 2 * 0x1p-40L;
  b(3) = 6 + 2 * 0x1p-40L;
  const TFinalCheck check(A, 3, 3, b);
  TIndexList basisList;
  basisList(1) = 1;
  basisList(2) = 2;
  TRowVector xB;
  ClearFpFlags();
  ASSERT_TRUE(check.SolveOnAllEquations(2, basisList, xB));
  EXPECT_EQ(xB(1), 1);
  EXPECT_EQ(xB(2), 2);
  EXPECT_TRUE(check.Sound(2, basisList, xB));
  // Columns 1 and 3 of rows 2 and 3 only: column 3 is zero there, but row 1 pivots it.
  basisList(2) = 3;
  ASSERT_TRUE(check.SolveOnAllEquations(2, basisList, xB));
  // Two equal columns are singular: false, xB unchanged.
  TMatrix same;
  same(1, 1) = 1;
  same(1, 2) = 1;
  same(2, 1) = 2;
  same(2, 2) = 2;
  const TFinalCheck singular(same, 2, 2, b);
  basisList(2) = 2;
  xB(1) = 7;
  EXPECT_FALSE(singular.SolveOnAllEquations(2, basisList, xB));
  EXPECT_EQ(xB(1), 7);
  EXPECT_NO_THROW(CheckFp());
}

struct RayCase {
  const char* name;
  TReal a11, a21, a12, a22;  // the two basic columns, rows 1 and 2
  TReal c1, c2;
  bool ray;
};
void PrintTo(const RayCase& row, std::ostream* os) { *os << row.name; }

class FinalCheckRayTest : public ::testing::TestWithParam<RayCase> {};

TEST_P(FinalCheckRayTest, FindsARayAmongDependentBasicColumns) {
  const RayCase& row = GetParam();
  TMatrix A;
  A(1, 1) = row.a11;
  A(2, 1) = row.a21;
  A(1, 2) = row.a12;
  A(2, 2) = row.a22;
  A(1, 3) = 1;  // a nonbasic column takes no part
  TRowVector b;
  const TFinalCheck check(A, 2, 3, b);
  TIndexList basisList;
  basisList(1) = 1;
  basisList(2) = 2;
  TColVector c;
  c(1) = row.c1;
  c(2) = row.c2;
  c(3) = -5;
  ClearFpFlags();
  EXPECT_EQ(check.RayOfBasicColumns(2, basisList, c), row.ray);
  EXPECT_NO_THROW(CheckFp());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FinalCheckRayTest,
    ::testing::Values(
        // Column 2 = -column 1: v = (1, 1) with A.v = 0.
        RayCase{"opposite_columns", 1, 2, -1, -2, -1, 0, true},
        RayCase{"opposite_columns_cost_up", 1, 2, -1, -2, 0, 3, false},  // c.v > 0 both ways
        RayCase{"flat_objective", 1, 2, -1, -2, 1, -1, false},           // c.v = 0
        // Column 2 = 2 * column 1: v = (-2, 1) has both signs.
        RayCase{"parallel_columns", 1, 2, 2, 4, -1, 0, false},
        RayCase{"independent_columns", 1, 2, -1, 2, -1, 0, false},
        // Decimal data: column 2 = -3 * column 1 holds for the numbers as written, only to
        // rounding for their 80-bit values.
        RayCase{"dependent_to_rounding", 0.1L, 0.7L, -0.3L, -2.1L, -1, 0, true}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
