// The revised simplex iterations run directly from a given feasible basis: pricing and ratio
// tie-breaks, the tolerance, the re-inversion schedule, the cycling safeguard and the cap.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "platform/fp_check.h"
#include "platform/text_file.h"
#include "solver/cycling_guard.h"
#include "solver/simplex_solver.h"
#include "solver/simplex_state.h"
#include "solver/simplex_steps.h"
#include "tests/solver/solver_test_support.h"

namespace {

// A problem with a starting basis; Binv is formed from the basis unless a test sets it.
struct TRun {
  TMatrix A;
  TCount m = 0;
  TCount columns = 0;
  TRowVector b;
  TColVector c;
  TIndexList basisList;
  TIndexList nonbasisList;
  TInverse Binv;
  TRowVector xB;
  TReal z = 0;
  TColVector d;
  bool bounded = false;
  TIterationTally tally;
  TSolveTrace trace;
  std::string log;

  void SetBasis(std::initializer_list<int> basis, std::initializer_list<int> nonbasis) {
    int k = 0;
    for (const int col : basis) basisList(++k) = static_cast<std::uint8_t>(col);
    k = 0;
    for (const int col : nonbasis) nonbasisList(++k) = static_cast<std::uint8_t>(col);
    ClearFpFlags();
    InvertBasis(A, m, basisList, Binv);
  }

  // Runs the iteration loop on a state made of this problem and basis, then takes its values,
  // prices and tally; the log is kept even when an error ends the call.
  void Iterate(std::int32_t reinvertEvery = ReinvertEvery) {
    TTempDir dir;
    const std::string path = dir.File("iterations.out");
    ClearFpFlags();
    try {
      TTextFileWriter file(path);
      TSimplexState s(A, m, columns, b, basisList, nonbasisList, Binv, file, trace);
      s.c = c;
      s.columns = columns;
      s.reinvertEvery = reinvertEvery;
      bounded = IterateSimplex(s);
      xB = s.xB;
      z = s.z;
      d = s.d;
      tally = s.tally;
      file.Close();
    } catch (...) {
      log = ReadBytes(path);
      throw;
    }
    log = ReadBytes(path);
  }
};

// The lines of `log` that start with `prefix`.
std::vector<std::string> LinesStartingWith(const std::string& log, const std::string& prefix) {
  std::vector<std::string> found;
  for (const std::string& line : Lines(log, "\r\n")) {
    if (line.rfind(prefix, 0) == 0) found.push_back(line);
  }
  return found;
}

// The Klee-Minty cube in standard form (Papadimitriou and Steiglitz, sec. 8.6): minimise
// -sum 2^(D-j) x_j subject to sum_{j<i} 2^(i-j+1) x_j + x_i + s_i = 5^i. From the slack basis
// the most-negative-reduced-cost rule visits all 2^D vertices, so it makes 2^D - 1 pivots.
// With `mixed`, a third of each row is added to the next: a row operation on A and b changes
// neither xB nor y nor d, so the path stays, but the inverse gets inexact entries.
TRun KleeMinty(int D, bool mixed) {
  TRun run;
  run.m = static_cast<TCount>(D);
  run.columns = static_cast<TCount>(2 * D);
  for (int i = 1; i <= D; ++i) {
    for (int j = 1; j < i; ++j) run.A(i, j) = std::ldexp(1.0L, i - j + 1);
    run.A(i, i) = 1;
    run.A(i, D + i) = 1;
    run.b(i) = std::pow(5.0L, i);
    run.c(i) = -std::ldexp(1.0L, D - i);
    run.basisList(i) = static_cast<std::uint8_t>(D + i);
    run.nonbasisList(i) = static_cast<std::uint8_t>(i);
  }
  for (int i = D; mixed && i >= 2; --i) {
    for (int j = 1; j <= 2 * D; ++j) run.A(i, j) += run.A(i - 1, j) / 3;
    run.b(i) += run.b(i - 1) / 3;
  }
  ClearFpFlags();
  InvertBasis(run.A, run.m, run.basisList, run.Binv);
  return run;
}

TEST(IterateSimplexTest, PricingTieGoesToTheEarlierPositionNotTheSmallerColumn) {
  TRun run;
  run.m = 1;
  run.columns = 3;
  for (int j = 1; j <= 3; ++j) run.A(1, j) = 1;
  run.b(1) = 1;
  run.c(1) = -1;
  run.c(3) = -1;
  run.SetBasis({2}, {3, 1});
  run.Iterate();
  EXPECT_EQ(LinesStartingWith(run.log, "Tausche"), std::vector<std::string>{"Tausche 2 gegen 3"});
  EXPECT_TRUE(run.bounded);
}

struct ToleranceCase {
  const char* name;
  TReal dmin;  // the only reduced cost (the basic column costs 0)
  bool exchanges;
};
void PrintTo(const ToleranceCase& row, std::ostream* os) { *os << row.name; }

class OptimalityToleranceTest : public ::testing::TestWithParam<ToleranceCase> {};

TEST_P(OptimalityToleranceTest, MinusEpsCountsAsOptimal) {
  TRun run;
  run.m = 1;
  run.columns = 2;
  run.A(1, 1) = 1;
  run.A(1, 2) = 1;
  run.b(1) = 1;
  run.c(2) = GetParam().dmin;
  run.SetBasis({1}, {2});
  run.Iterate();
  EXPECT_EQ(LinesStartingWith(run.log, "Basis/Werte").size(), GetParam().exchanges ? 2u : 1u);
  EXPECT_EQ(run.basisList(1), GetParam().exchanges ? 2 : 1);
  EXPECT_EQ(run.d(1), GetParam().exchanges ? -GetParam().dmin : GetParam().dmin);
}

INSTANTIATE_TEST_SUITE_P(Values, OptimalityToleranceTest,
                         ::testing::Values(ToleranceCase{"zero", 0, false},
                                           ToleranceCase{"minus_eps", -Eps, false},
                                           ToleranceCase{"just_below", -1.0001E-11L, true}),
                         [](const auto& row) { return std::string(row.param.name); });

struct RatioCase {
  const char* name;
  std::vector<int> basis;  // columns 1 and 2 are e2 and e1
  TReal y1;                // entry of the entering column 3 in row 1
  TReal b1;
  std::string exchange;
  TReal y2 = 1;  // entry of the entering column 3 in row 2
};
void PrintTo(const RatioCase& row, std::ostream* os) { *os << row.name; }

class RatioTestTest : public ::testing::TestWithParam<RatioCase> {};

TEST_P(RatioTestTest, ChoosesTheLeavingRow) {
  const RatioCase& row = GetParam();
  TRun run;
  run.m = 2;
  run.columns = 3;
  run.A(2, 1) = 1;
  run.A(1, 2) = 1;
  run.A(1, 3) = row.y1;
  run.A(2, 3) = row.y2;
  run.b(1) = row.b1;
  run.b(2) = 2;
  run.c(3) = -1;
  run.SetBasis({row.basis[0], row.basis[1]}, {3});
  run.Iterate();
  EXPECT_EQ(LinesStartingWith(run.log, "Tausche"), std::vector<std::string>{row.exchange});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RatioTestTest,
    ::testing::Values(
        // Equal ratios 2/1 and 2/1: the lower row leaves, whatever its column number.
        RatioCase{"tie_lowest_row", {2, 1}, 1, 2, "Tausche 2 gegen 3"},
        RatioCase{"tie_lowest_row_other_order", {1, 2}, 1, 2, "Tausche 1 gegen 3"},
        // Beside max |y| = 1: y(1) must reach 1E-10 * max |y| although its ratio 0 would be the
        // smallest; Eps itself and 2 * Eps are not enough.
        RatioCase{"y_at_eps_not_eligible", {2, 1}, Eps, 0, "Tausche 1 gegen 3"},
        RatioCase{
            "y_above_eps_below_relative_not_eligible", {2, 1}, 2 * Eps, 0, "Tausche 1 gegen 3"},
        RatioCase{"y_at_relative_tolerance_eligible", {2, 1}, 1E-10L, 0, "Tausche 2 gegen 3"},
        // A column whose entries are all small (max |y| = 2E-4): the real pivot 3.9E-12 lies
        // below Eps but far above Eps * max |y| and 1E-10 * max |y|, so it is eligible.
        RatioCase{
            "all_small_column_pivot_below_eps", {2, 1}, 3.9E-12L, 0, "Tausche 2 gegen 3", 2E-4L},
        RatioCase{"all_small_column_pivot_at_eps_times_max",
                  {2, 1},
                  Eps * 2E-4L,
                  0,
                  "Tausche 1 gegen 3",
                  2E-4L},
        // Under the relative rule no row qualifies (1E-5 < 1E-10 * 1E6), but y(1) > Eps blocks
        // the ray: the rule without a scale pivots on it instead of calling the objective
        // unbounded (x3 <= 1E5 by row 1).
        RatioCase{
            "no_relative_pivot_falls_back_to_eps", {2, 1}, 1E-5L, 1, "Tausche 2 gegen 3", -1E6L},
        // A basic value slightly below zero gives a negative ratio, which wins; the ratio is not
        // clamped to 0.
        RatioCase{"negative_ratio_wins", {1, 2}, 4, -1E-13L, "Tausche 2 gegen 3"}),
    [](const auto& row) { return std::string(row.param.name); });

// One equation x1 - x2 = 1, x1 basic: column 2 is a ray (y = -1) of cost c2 + c1 = delta, with
// terms of magnitudes 2E12. Below RayCost * 2E12 = 200 the cost is rounding beside its terms and
// the column does not enter (the basis is optimal although d = delta < -Eps); beyond it the ray
// is real and the objective unbounded.
TEST(IterateSimplexTest, CallsARayUnboundedOnlyWhenItsCostStandsOutOfItsTerms) {
  struct Row {
    TReal delta;
    bool bounded;
  };
  for (const Row& row : {Row{-1E-4L, true}, Row{-190, true}, Row{-210, false}}) {
    TRun run;
    run.m = 1;
    run.columns = 2;
    run.A(1, 1) = 1;
    run.A(1, 2) = -1;
    run.b(1) = 1;
    run.c(1) = 1E12L;
    run.c(2) = -1E12L + row.delta;
    run.SetBasis({1}, {2});
    run.Iterate();
    EXPECT_EQ(run.bounded, row.bounded) << static_cast<double>(row.delta);
    EXPECT_LT(run.d(1), -Eps);
    EXPECT_TRUE(LinesStartingWith(run.log, "Tausche").empty());
  }
}

TEST(IterateSimplexTest, PassesOverARayOfRoundingCostToTheNextColumn) {
  // As above with delta = -150, and column 3 (x1 + x3 = 1) with d = -5: column 2 is priced first
  // and passed over, column 3 enters; at the new basis column 2 is again a ray of cost -155.
  TRun run;
  run.m = 1;
  run.columns = 3;
  run.A(1, 1) = 1;
  run.A(1, 2) = -1;
  run.A(1, 3) = 1;
  run.b(1) = 1;
  run.c(1) = 1E12L;
  run.c(2) = -1E12L - 150;
  run.c(3) = 1E12L - 5;
  run.SetBasis({1}, {2, 3});
  run.Iterate();
  EXPECT_TRUE(run.bounded);
  EXPECT_EQ(LinesStartingWith(run.log, "Tausche"), std::vector<std::string>{"Tausche 1 gegen 3"});
  EXPECT_EQ(run.z, 1E12L - 5);
}

TEST(IterateSimplexTest, PricesEveryIterationWithTheCostsOfTheEntry) {
  TRun run;
  run.m = 1;
  run.columns = 3;
  for (int j = 1; j <= 3; ++j) run.A(1, j) = j;
  run.b(1) = 6;
  run.c(3) = 1;
  run.c(1) = -1;
  run.c(2) = -1.5L;
  run.SetBasis({3}, {1, 2});
  run.Iterate();
  // From basis {3}: d = (-4/3, -2.5) so column 2 enters; from basis {2}: d(1) = -1 + 0.75 and
  // d(3) = 1 + 0.75 with the entry costs; column 1 enters (d = -0.25), then all d >= 0.
  EXPECT_EQ(LinesStartingWith(run.log, "Tausche"),
            (std::vector<std::string>{"Tausche 3 gegen 2", "Tausche 2 gegen 1"}));
  EXPECT_EQ(run.z, -6);
}

TEST(IterateSimplexTest, FollowsTheKleeMintyPathOverAllVertices) {
  TRun run = KleeMinty(4, false);
  run.Iterate();
  EXPECT_EQ(LinesStartingWith(run.log, "Tausche").size(), 15u);
  EXPECT_TRUE(run.bounded);
  EXPECT_EQ(run.z, -625);  // x4 = 5^4
}

// Basic value shown in the report for basis position `p`, per report.
std::vector<std::string> ValuesAtPosition(const std::string& log, int p) {
  std::vector<std::string> values;
  for (const std::string& line : LinesStartingWith(log, "Wert:")) {
    values.push_back(line.substr(5 + 13 * static_cast<std::size_t>(p - 1), 12));
  }
  return values;
}

struct ScheduleCase {
  const char* name;
  std::int32_t period;
  int firstFreshReport;  // first report after the first fresh inversion
};
void PrintTo(const ScheduleCase& row, std::ostream* os) { *os << row.name; }

class ReinversionTest : public ::testing::TestWithParam<ScheduleCase> {};

// An extra equation 0.x + s = 1 whose slack stays basic with y = 0 in every pivot: the updates
// never touch its row of Binv, while a fresh inversion forms it anew. Starting from a Binv whose
// entry there is 2 instead of 1, the report shows 2.000 for that basic value until the first
// fresh inversion and 1.000 from then on.
TEST_P(ReinversionTest, InvertsAfreshOnEveryPeriodthPivot) {
  const ScheduleCase& row = GetParam();
  TRun run = KleeMinty(4, true);
  run.m = 5;
  run.columns = 9;
  run.A(5, 9) = 1;
  run.b(5) = 1;
  run.basisList(5) = 9;
  run.Binv(5, 5) = 2;
  run.Iterate(row.period);
  const std::vector<std::string> values = ValuesAtPosition(run.log, 5);
  ASSERT_EQ(values.size(), 16u);
  for (int report = 1; report <= 16; ++report) {
    EXPECT_EQ(values[report - 1], report < row.firstFreshReport ? "       2.000" : "       1.000")
        << "report " << report;
  }
}

INSTANTIATE_TEST_SUITE_P(Periods, ReinversionTest,
                         ::testing::Values(ScheduleCase{"every_pivot", 1, 2},
                                           ScheduleCase{"period_zero", 0, 2},
                                           ScheduleCase{"every_third", 3, 4},
                                           ScheduleCase{"every_tenth", 10, 11}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(ReinversionTest, CountsAgainFromZeroAfterAFreshInversion) {
  // InvertBasis depends on the basis list alone, so when the last pivot of a call is a fresh
  // inversion the final Binv equals, bit for bit, what InvertBasis forms for the final basis;
  // after an update it carries the rounding of the update. The mixed cube makes 15 pivots.
  auto finalInverseIsFresh = [](std::int32_t period) {
    TRun run = KleeMinty(4, true);
    run.Iterate(period);
    EXPECT_EQ(LinesStartingWith(run.log, "Tausche").size(), 15u);
    TInverse fresh;
    InvertBasis(run.A, run.m, run.basisList, fresh);
    bool same = true;
    for (int i = 1; i <= run.m; ++i) {
      for (int j = 1; j <= run.m; ++j) same = same && run.Binv(i, j) == fresh(i, j);
    }
    return same;
  };
  EXPECT_TRUE(finalInverseIsFresh(1));
  EXPECT_TRUE(finalInverseIsFresh(15));
  EXPECT_TRUE(finalInverseIsFresh(5));  // 5th, 10th and 15th: the count starts again
  EXPECT_TRUE(finalInverseIsFresh(3));
  EXPECT_FALSE(finalInverseIsFresh(1000));
  EXPECT_FALSE(finalInverseIsFresh(4));  // 4th, 8th and 12th, then three updates
  EXPECT_FALSE(finalInverseIsFresh(7));  // 7th and 14th, then one update
}

// One equation, x1 basic, and column 2 of 5E-12: its pivot stands out of its own column, so it
// enters, but a fresh inversion of the basis {2} finds the pivot at or below Eps and skips it.
// The trace counts that inversion; the iterations go on with the inverse as formed. Updated in
// its place, the inverse holds 1 / 5E-12 and nothing is counted.
TEST(ReinversionTest, CountsAnInversionThatSkipsAPivot) {
  for (const std::int32_t period : {1, 10}) {
    TRun run;
    run.m = 1;
    run.columns = 2;
    run.A(1, 1) = 1;
    run.A(1, 2) = 5E-12L;
    run.b(1) = 1;
    run.c(2) = -1;
    run.SetBasis({1}, {2});
    run.Iterate(period);
    EXPECT_EQ(LinesStartingWith(run.log, "Tausche"), std::vector<std::string>{"Tausche 1 gegen 2"});
    EXPECT_EQ(run.trace.incompleteInversions, period == 1 ? 1 : 0) << period;
    EXPECT_EQ(run.Binv(1, 1), period == 1 ? 1 : 1 / 5E-12L) << period;
  }
}

// Beale's example as given by Chvatal (Linear Programming, 1983, p. 31): from the slack basis
// the plain rules pivot x1 for x5, x2 for x6, x3 for x1, x4 for x2, x5 for x3, x6 for x4 and
// are back at the start. Our lists come back in their starting order after two rounds.
TRun Beale() {
  TRun run;
  run.m = 3;
  run.columns = 7;
  const TReal rows[3][4] = {{0.5L, -5.5L, -2.5L, 9}, {0.5L, -1.5L, -0.5L, 1}, {1, 0, 0, 0}};
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 4; ++j) run.A(i, j) = rows[i - 1][j - 1];
    run.A(i, 4 + i) = 1;
  }
  run.b(3) = 1;
  const TReal costs[4] = {-10, 57, 9, 24};
  for (int j = 1; j <= 4; ++j) run.c(j) = costs[j - 1];
  run.SetBasis({5, 6, 7}, {1, 2, 3, 4});
  return run;
}

TEST(CyclingSafeguardTest, LeavesACycleByTheSmallestIndexRule) {
  TRun run = Beale();
  run.Iterate();
  const std::string cycleLine = "Zyklus erkannt: weiter nach der Regel des kleinsten Index";
  std::vector<std::string> round = {"Tausche 5 gegen 1", "Tausche 6 gegen 2", "Tausche 1 gegen 3",
                                    "Tausche 2 gegen 4", "Tausche 3 gegen 5", "Tausche 4 gegen 6"};
  std::vector<std::string> expected = round;
  expected.insert(expected.end(), round.begin(), round.end());
  expected.push_back(cycleLine);
  // Bland's rule: the same five pivots, then x1 (not x6) enters and the optimum follows
  // (Chvatal, p. 37).
  expected.insert(expected.end(), round.begin(), round.begin() + 5);
  expected.insert(expected.end(), {"Tausche 4 gegen 1", "Tausche 7 gegen 3"});
  std::vector<std::string> lines = LinesStartingWith(run.log, "Tausche");
  lines.insert(lines.begin() + 12, cycleLine);
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(LinesStartingWith(run.log, "Zyklus").size(), 1u);
  EXPECT_TRUE(run.bounded);
  EXPECT_EQ(run.z, -1);

  // The line stands right before the report of the repeated state, which is the first report.
  const std::size_t at = run.log.find(cycleLine + "\r\n");
  ASSERT_NE(at, std::string::npos);
  const std::size_t reportStart = at + cycleLine.size() + 2;
  const std::string firstReport = run.log.substr(0, run.log.find("Tausche"));
  EXPECT_EQ(run.log.substr(reportStart, firstReport.size()), firstReport);
  EXPECT_EQ(run.log.substr(at - 4, 4), "\r\n\r\n") << "after the empty line closing an iteration";
}

TEST(CyclingSafeguardTest, EndsAWholeSolveThatCyclesInPhase2) {
  // Phase 1 leads Beale's problem into the same cycle in phase 2.
  TProblem problem(3, 7,
                   {{0.5L, -5.5L, -2.5L, 9, 1, 0, 0, 0},
                    {0.5L, -1.5L, -0.5L, 1, 0, 1, 0, 0},
                    {1, 0, 0, 0, 0, 0, 1, 1}},
                   {-10, 57, 9, 24, 0, 0, 0});
  const TSolveResult result = Solve(problem.w);
  const std::size_t phase2 = result.log.find("Phase 2 wird gestartet !");
  const std::size_t cycle = result.log.find("Zyklus erkannt");
  ASSERT_NE(phase2, std::string::npos);
  EXPECT_GT(cycle, phase2);
  EXPECT_EQ(LinesStartingWith(result.log, "Zyklus").size(), 1u);
  EXPECT_FALSE(problem.w.infeasible);
  EXPECT_FALSE(problem.w.unbounded);
  EXPECT_EQ(problem.w.z, -1);  // x1 = x3 = 1
}

TEST(IterationCapTest, TheSmallestIndexRuleTakesOverAfter10000Iterations) {
  const std::string switchLine =
      "Kein Ende nach 10000 Iterationen: weiter nach der Regel des kleinsten Index";
  // The 13-dimensional cube needs 8191 pivots by the most negative reduced cost and never meets
  // the switch.
  TRun smaller = KleeMinty(13, false);
  smaller.Iterate();
  EXPECT_EQ(LinesStartingWith(smaller.log, "Basis/Werte").size(), 8192u);
  EXPECT_EQ(smaller.log.find(switchLine), std::string::npos);
  EXPECT_FALSE(smaller.tally.cycling);
  EXPECT_TRUE(smaller.bounded);

  // The 14-dimensional one would need 16383: after 10000 the smallest-index rule takes over and
  // reaches the same optimum, x14 = 5^14, in 1214 more iterations.
  TRun run = KleeMinty(14, false);
  run.Iterate();
  EXPECT_EQ(LinesStartingWith(run.log, "Basis/Werte").size(), 11214u);
  EXPECT_EQ(run.tally.exchanges, 11213);
  EXPECT_TRUE(run.tally.cycling);
  EXPECT_TRUE(run.bounded);
  EXPECT_EQ(run.z, -std::pow(5.0L, 14));
  EXPECT_EQ(LinesStartingWith(run.log, "Kein Ende"), std::vector<std::string>{switchLine});
  EXPECT_EQ(LinesStartingWith(run.log, "Zyklus").size(), 0u);
  // The line stands between the empty line closing the 10000th iteration and the 10001st report.
  const std::size_t at = run.log.find(switchLine + "\r\n");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(LinesStartingWith(run.log.substr(0, at), "Basis/Werte").size(), 10000u);
  EXPECT_EQ(run.log.substr(at - 4, 4), "\r\n\r\n");
  EXPECT_EQ(run.log.substr(at + switchLine.size() + 2, 11), "Basis/Werte");
}

TEST(IterationCapTest, EndsACallAfter20000Iterations) {
  // The 20-dimensional cube does not end in 10000 iterations by the smallest-index rule either:
  // the 20001st iteration is refused before it writes anything, and the log keeps the 20000
  // iterations before it.
  TRun run = KleeMinty(20, false);
  EXPECT_THROW_MSG(run.Iterate(), EIterationLimit,
                   "Abbruch: mehr als 20000 Iterationen in einer Phase");
  EXPECT_EQ(LinesStartingWith(run.log, "Basis/Werte").size(), 20000u);
  EXPECT_EQ(LinesStartingWith(run.log, "Tausche").size(), 20000u);
  EXPECT_EQ(LinesStartingWith(run.log, "Kein Ende").size(), 1u);
  EXPECT_EQ(run.log.substr(run.log.size() - 4), "\r\n\r\n");
}

}  // namespace

namespace {

// Pricing skips the terms whose entry A(j, col) is 0, which is exact except while d(k) is -0:
// -0 - (+0) = -0 but -0 - (-0) = +0, and the run log writes -0 as "-0.000".
TEST(PriceColumnsTest, KeepsTheSignOfAZeroReducedCostOfACostOfMinusZero) {
  struct Row {
    TReal cost;
    TReal pi;
    bool negativeZero;  // d(1) = cost - pi * 0
  };
  for (const Row& row :
       {Row{-0.0L, -2, false}, Row{-0.0L, 2, true}, Row{0.0L, -2, false}, Row{0.0L, 2, false}}) {
    TMatrix A;  // A(1, 1) = +0
    TColVector c;
    c(1) = row.cost;
    TIndexList nonbasisList;
    nonbasisList(1) = 1;
    TRowVector pi;
    pi(1) = row.pi;
    TColVector d;
    ClearFpFlags();
    PriceColumns(A, 1, 1, c, nonbasisList, pi, d);
    EXPECT_EQ(d(1), 0);
    EXPECT_EQ(std::signbit(d(1)), row.negativeZero)
        << std::signbit(row.cost) << " " << static_cast<double>(row.pi);
  }
}

// The products of an iteration form several sums at a time (and skip zero terms where that is
// exact); every value must have the bits of the plain sum formed alone: from +0 (from c(col)
// for d), term by term in ascending order, signs of zeros included. Sizes that leave every
// remainder of the groups, data with zeros of both signs and dense and sparse operands.
TEST(IterationProductsTest, EqualThePlainSumsToTheBit) {
  std::mt19937 gen(11);
  std::uniform_int_distribution<int> digit(-9, 9);
  std::uniform_int_distribution<int> kind(0, 9);
  const auto entry = [&](int zeros) {
    const int k = kind(gen);
    return k < zeros ? (k % 2 == 0 ? 0.0L : -0.0L) : digit(gen) / 7.0L;
  };
  const auto same = [](TReal got, TReal want) {
    return got == want && std::signbit(got) == std::signbit(want);
  };
  for (const int m : {1, 2, 3, 4, 5, 6, 7, 50}) {
    for (const int zeros : {2, 8}) {
      const int K = m == 50 ? 50 : 7;
      SCOPED_TRACE("m = " + std::to_string(m) + ", zeros " + std::to_string(zeros));
      TMatrix A;
      TInverse Binv;
      TRowVector b;
      TColVector c;
      TIndexList basisList;
      TIndexList nonbasisList;
      for (int i = 1; i <= m; ++i) {
        b(i) = entry(zeros);
        for (int j = 1; j <= m + K; ++j) A(i, j) = entry(zeros);
        for (int j = 1; j <= m; ++j) Binv(i, j) = entry(zeros);
        basisList(i) = static_cast<std::uint8_t>(K + i);
      }
      for (int k = 1; k <= K; ++k) nonbasisList(k) = static_cast<std::uint8_t>(k);
      for (int j = 1; j <= m + K; ++j) c(j) = entry(zeros);
      const auto count = static_cast<TCount>(m);
      TRowVector xB;
      TReal z = 0;
      TRowVector pi;
      TColVector d;
      TRowVector y;
      ClearFpFlags();
      ComputeBasicValues(Binv, count, b, c, basisList, xB, z);
      ComputeMultipliers(Binv, count, c, basisList, pi);
      PriceColumns(A, count, static_cast<TCount>(K), c, nonbasisList, pi, d);
      TransformColumn(Binv, count, A, 1, y);
      for (int i = 1; i <= m; ++i) {
        TReal xBi = 0;
        TReal pii = 0;
        TReal yi = 0;
        for (int j = 1; j <= m; ++j) {
          xBi = Binv(i, j) * b(j) + xBi;
          pii = c(basisList(j)) * Binv(j, i) + pii;
          yi = Binv(i, j) * A(j, 1) + yi;
        }
        EXPECT_TRUE(same(xB(i), xBi)) << "xB(" << i << ")";
        EXPECT_TRUE(same(pi(i), pii)) << "pi(" << i << ")";
        EXPECT_TRUE(same(y(i), yi)) << "y(" << i << ")";
      }
      for (int k = 1; k <= K; ++k) {
        TReal dk = c(nonbasisList(k));
        for (int j = 1; j <= m; ++j) dk = dk - pi(j) * A(j, nonbasisList(k));
        EXPECT_TRUE(same(d(k), dk)) << "d(" << k << ")";
      }
      EXPECT_NO_THROW(CheckFp());
    }
  }
}

TEST(CyclingGuardTest, RecognisesEveryRepeatWhileItsTableGrows) {
  // 300 distinct states of 3 columns (beyond the first table of 64 slots), each seen twice.
  TCyclingGuard guard(3);
  TIndexList basisList;
  TIndexList nonbasisList;
  auto state = [&](int k) {
    basisList(1) = static_cast<std::uint8_t>(1 + k % 7);
    basisList(2) = static_cast<std::uint8_t>(1 + k / 7 % 7);
    nonbasisList(1) = static_cast<std::uint8_t>(1 + k / 49);
  };
  for (int k = 0; k < 300; ++k) {
    state(k);
    EXPECT_FALSE(guard.SeenBefore(2, 1, basisList, nonbasisList)) << k;
  }
  for (int k = 299; k >= 0; --k) {
    state(k);
    EXPECT_TRUE(guard.SeenBefore(2, 1, basisList, nonbasisList)) << k;
  }
}

}  // namespace

namespace {

// Under the smallest-index rule, rows at rounding-size basic values of either sign tie at the
// ratio 0 and the smallest basic column among them leaves; a row beyond RatioTieSlack * max |xB|
// does not tie, nor does one whose small value over a small pivot is a real step. The plain rule
// keeps the smallest ratio as computed (a negative one wins).
TEST(ChooseRowTest, JudgesTiesUnderTheSmallestIndexRuleAsExactArithmeticWould) {
  struct Row {
    const char* name;
    TReal x2;  // basic value of column 2, at row 3
    TReal y3;  // its entry of the entering column
    int plain;
    int smallestIndex;
  };
  for (const Row& row :
       {Row{"noise_ties", 1E-16L, 1, 1, 3}, Row{"exact_zero_ties", 0, 1, 1, 3},
        Row{"beyond_slack", 2E-11L, 1, 1, 1}, Row{"negative_noise", -1E-16L, 1, 1, 3},
        Row{"small_pivot_real_step", 1E-13L, 1E-6L, 1, 1}}) {
    TRowVector xB;
    TRowVector y;
    TIndexList basisList;
    xB(1) = -1E-15L;  // column 7
    xB(2) = 10;       // column 1, ratio 10
    xB(3) = row.x2;   // column 2
    y(1) = 1;
    y(2) = 1;
    y(3) = row.y3;
    basisList(1) = 7;
    basisList(2) = 1;
    basisList(3) = 2;
    ClearFpFlags();
    EXPECT_EQ(ChooseRow(3, xB, y, basisList, false), row.plain) << row.name;
    EXPECT_EQ(ChooseRow(3, xB, y, basisList, true), row.smallestIndex) << row.name;
  }
}

// Row 1's pivot 1E-7 lies below 1E-10 * max |y| = 1E-6, so the ratio test refuses it; but where
// the step 1E8 of row 2 would take its value 1 to -9 (below -1E-9 * max |xB|), it blocks the step
// and leaves. A value whose fall stays within that slack does not block, nor does a value already
// below zero that a step of negative length (row 2 at -1E-3) would raise.
TEST(ChooseRowTest, ARefusedSmallPivotStillBlocksAStepThatTakesItsValueBelowZero) {
  struct Row {
    TReal x1;
    TReal x2;
    int leaving;
  };
  for (const Row& row : {Row{1, 1E3L, 1}, Row{10, 1E3L, 2}, Row{-5, -1E-3L, 2}}) {
    TRowVector xB;
    TRowVector y;
    TIndexList basisList;
    xB(1) = row.x1;
    xB(2) = row.x2;
    xB(3) = 5;
    y(1) = 1E-7L;
    y(2) = 1E-5L;
    y(3) = -1E4L;
    for (int i = 1; i <= 3; ++i) basisList(i) = static_cast<std::uint8_t>(i);
    ClearFpFlags();
    EXPECT_EQ(ChooseRow(3, xB, y, basisList, false), row.leaving) << static_cast<double>(row.x1);
  }
}

}  // namespace
