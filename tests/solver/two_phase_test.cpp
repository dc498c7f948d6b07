// Whole solves: the run log that SolveTwoPhase writes (from "Phase 1 laeuft ..." on) against
// golden files checked line by line, the panel lines, and the outcome in the workspace.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "solver/tolerances.h"
#include "tests/solver/solver_test_support.h"

namespace {

enum class TOutcome { Optimal, Infeasible, Unbounded };

struct GoldenCase {
  const char* name;  // the run log is tests/golden/solver/<name>.out
  TProblem problem;
  TOutcome outcome;
  TCount mAfter;               // equations left for phase 2
  std::vector<int> basisList;  // final basisList(1..m)
  std::vector<TReal> xB;       // final basic values (optimal and unbounded only)
  TReal z;                     // final objective value (optimal and unbounded only)
};
void PrintTo(const GoldenCase& row, std::ostream* os) { *os << row.name; }

const std::vector<GoldenCase>& GoldenCases() {
  static const std::vector<GoldenCase> cases = {
      // The worked example: two artificial variables leave in two pivots, phase 2 starts
      // optimal at x = (0, 2, 1).
      {"example",
       TProblem(2, 3, {{1, 2, 0, 4}, {0, 1, 1, 3}}, {1, 1, 1}),
       TOutcome::Optimal,
       2,
       {2, 3},
       {2, 1},
       3},
      // x1 + x2 cannot be 1 and 2: phase 1 stops at z = 1.
      {"infeasible",
       TProblem(2, 2, {{1, 1, 1}, {1, 1, 2}}, {1, 1}),
       TOutcome::Infeasible,
       2,
       {1, 4},
       {},
       0},
      // x2 may grow without bound along x1 - x2 = 1 and lowers -x2 for ever.
      {"unbounded", TProblem(1, 2, {{1, -1, 1}}, {0, -1}), TOutcome::Unbounded, 1, {1}, {1}, 0},
      // The second equation is twice the first: its artificial variable stays basic at 0 with
      // no problem column to replace it, so the equation is dropped; phase 2 then pivots once.
      {"redundant_equation",
       TProblem(2, 2, {{1, 1, 2}, {2, 2, 4}}, {2, 1}),
       TOutcome::Optimal,
       1,
       {2},
       {2},
       2},
      // Equation 1 is empty and equation 3 repeats equation 2: both are dropped, and after the
      // first drop the artificial column of equation 3 is reported under its new number 4.
      {"two_redundant_equations",
       TProblem(3, 2, {{0, 0, 0}, {1, 1, 2}, {1, 1, 2}}, {1, 1}),
       TOutcome::Optimal,
       1,
       {1},
       {2},
       2},
      // -x1 + x2 = -2 is negated for phase 1, and phase 2 works on the negated row.
      {"negative_rhs", TProblem(1, 2, {{-1, 1, -2}}, {1, 1}), TOutcome::Optimal, 1, {1}, {2}, 2},
      // No equations at all: both phases run with empty basis sections.
      {"no_equations", TProblem(0, 2, {}, {1, 2}), TOutcome::Optimal, 0, {}, {}, 0},
      // The only equation is 0 = 0: phase 1 drops it and phase 2 runs with m = 0, where the
      // negative cost of x2 has no row to stop it.
      {"last_equation_dropped",
       TProblem(1, 2, {{0, 0, 0}}, {1, -1}),
       TOutcome::Unbounded,
       0,
       {},
       {},
       0},
      // The artificial variable of equation 2 stays basic at 0 and is exchanged for x2 (a pivot
      // on y(2) = -1); phase 2 has no nonbasic column left.
      {"artificial_exchanged",
       TProblem(2, 2, {{1, 1, 2}, {1, 0, 2}}, {1, 1}),
       TOutcome::Optimal,
       2,
       {1, 2},
       {2, 0},
       2},
      // The replacement search takes x2, the first column in nonbasis order with |y(2)| > Eps,
      // although x3 has the larger |y(2)|; phase 2 then makes a degenerate pivot.
      {"replacement_in_list_order",
       TProblem(2, 3, {{2, 1, 3, 4}, {1, 0, 0, 2}}, {1, 1, 1}),
       TOutcome::Optimal,
       2,
       {1, 3},
       {2, 0},
       2},
      // Phase 1 lets the artificial column of equation 2 leave (degenerate pivot) and enter
      // again at basis position 3; equation 2 is dropped from there, which renumbers the
      // artificial column 6 of equation 4 to 5, and equation 3 (former 4) goes next. Found by a
      // random search over small redundant systems.
      {"drop_off_diagonal",
       TProblem(4, 2, {{-7, 6, -1}, {1, -1, 0}, {-3, 3, 0}, {-3, 2, -1}}, {0, -3}),
       TOutcome::Optimal,
       2,
       {2, 1},
       {1, 1},
       -3},
  };
  return cases;
}

class SolveTwoPhaseTest : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(SolveTwoPhaseTest, WritesTheGoldenRunLogAndReportsTheOutcome) {
  const GoldenCase& row = GetParam();
  TWorkspace w = row.problem.w;
  const TSolveResult result = Solve(w);

  EXPECT_TRUE(MatchesGolden(std::string("solver/") + row.name + ".out", result.log));

  const bool feasible = row.outcome != TOutcome::Infeasible;
  std::vector<std::string> panel = {"Phase 1 wird gestartet !"};
  if (feasible) panel.emplace_back("Phase 2 wird gestartet !");
  panel.emplace_back("Simplex beendet !");
  EXPECT_EQ(result.panel, panel);
  EXPECT_EQ(w.infeasible, !feasible);
  EXPECT_EQ(w.unbounded, row.outcome == TOutcome::Unbounded);
  EXPECT_EQ(w.m, row.mAfter);
  for (int k = 1; k <= MaxCols; ++k) {
    const int expected = k <= static_cast<int>(row.basisList.size()) ? row.basisList[k - 1] : 0;
    if (feasible || k <= w.m) {
      EXPECT_EQ(w.basisList(k), expected) << "basisList(" << k << ")";
    }
  }
  if (feasible) {
    // The nonbasis list holds the other problem columns, then zeros.
    std::vector<bool> seen(w.n + 1, false);
    for (int k = 1; k <= w.m; ++k) seen[w.basisList(k)] = true;
    int K = 0;
    for (int k = 1; k <= MaxCols; ++k) {
      const int col = w.nonbasisList(k);
      if (k <= w.n - w.m) {
        ASSERT_TRUE(col >= 1 && col <= w.n && !seen[col]) << "nonbasisList(" << k << ")";
        seen[col] = true;
        ++K;
      } else {
        EXPECT_EQ(col, 0) << "nonbasisList(" << k << ")";
      }
    }
    EXPECT_EQ(K, w.n - w.m);
    for (int k = 1; k <= static_cast<int>(row.xB.size()); ++k) EXPECT_EQ(w.xB(k), row.xB[k - 1]);
    EXPECT_EQ(w.z, row.z);
  } else {
    EXPECT_EQ(w.z, 0) << "z is written by phase 2 only";
  }
  // The caller's b and c stay as read.
  for (int i = 1; i <= MaxRows; ++i) EXPECT_EQ(w.b(i), row.problem.w.b(i));
  for (int j = 1; j <= MaxCols; ++j) EXPECT_EQ(w.c(j), row.problem.w.c(j));
}

INSTANTIATE_TEST_SUITE_P(Problems, SolveTwoPhaseTest, ::testing::ValuesIn(GoldenCases()),
                         [](const auto& row) { return std::string(row.param.name); });

// The words of `line` after its first `skip` characters.
std::vector<std::string> WordsAfter(const std::string& line, std::size_t skip) {
  std::istringstream stream(line.substr(std::min(skip, line.size())));
  std::vector<std::string> words;
  for (std::string word; stream >> word;) words.push_back(word);
  return words;
}

// The path as a reader of the run log finds it: per iteration (from "Basis/Werte :" on) its
// phase, the texts of its lines "Nr. :", "Wert:" / "redK:", the objective and the exchange; and
// the lines of phase 1's walk. The oracle that the recorded path is held against.
struct TLogIterationText {
  int phase = 0;
  std::vector<std::string> basis, values, nonbasis, reducedCosts;
  std::string objective;
  std::string exchange;  // "leaving entering"; empty: none
};
struct TLogPathText {
  std::vector<TLogIterationText> iterations;
  std::vector<std::string> walk;
};

TLogPathText ReadPathFromLog(const std::string& log) {
  TLogPathText path;
  std::istringstream lines(log);
  int phase = 0;
  bool nonbasis = false;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    TLogIterationText* it = path.iterations.empty() ? nullptr : &path.iterations.back();
    if (line == "Phase 1 laeuft ...") {
      phase = 1;
    } else if (line == "Phase 2 wird gestartet !") {
      phase = 2;
    } else if (line == "Basis/Werte :") {
      path.iterations.push_back({phase, {}, {}, {}, {}, {}, {}});
      nonbasis = false;
    } else if (line == "Nichtbasis/reduzierte Kosten :") {
      nonbasis = true;
    } else if (it != nullptr && line.rfind("Nr. :", 0) == 0) {
      for (const std::string& word : WordsAfter(line, 5)) {
        (nonbasis ? it->nonbasis : it->basis).push_back(word);
      }
    } else if (it != nullptr && (line.rfind("Wert:", 0) == 0 || line.rfind("redK:", 0) == 0)) {
      for (const std::string& word : WordsAfter(line, 5)) {
        (nonbasis ? it->reducedCosts : it->values).push_back(word);
      }
    } else if (it != nullptr && line.rfind("Zielfunktionswert : ", 0) == 0) {
      it->objective = WordsAfter(line, 20).at(0);
    } else if (it != nullptr && line.rfind("Tausche ", 0) == 0) {
      const std::vector<std::string> words = WordsAfter(line, 8);
      it->exchange = words.at(0) + " " + words.at(2);
    } else if (line.rfind("Variable ", 0) == 0 || line.rfind("Gleichung ", 0) == 0) {
      path.walk.push_back(line);
    }
  }
  return path;
}

// The recorded path is the run log's, number for number as the log writes it: the golden
// problems (redundant equations dropped, an artificial variable exchanged, no equations, an
// unbounded end), Beale's problem (a cycle, then the smallest-index rule) and a problem whose
// blocks of six columns wrap.
TEST(SolveTwoPhaseTest, RecordsThePathThatTheRunLogShows) {
  std::vector<std::pair<std::string, TProblem>> problems;
  for (const GoldenCase& row : GoldenCases()) problems.emplace_back(row.name, row.problem);
  problems.emplace_back("beale", TProblem(3, 7,
                                          {{0.5L, -5.5L, -2.5L, 9, 1, 0, 0, 0},
                                           {0.5L, -1.5L, -0.5L, 1, 0, 1, 0, 0},
                                           {1, 0, 0, 0, 0, 0, 1, 1}},
                                          {-10, 57, 9, 24, 0, 0, 0}));
  problems.emplace_back(
      "wide", TProblem(2, 8, {{1, 2, 3, 4, 5, 6, 7, 8, 100.5L}, {8, 7, 6, 5, 4, 3, 2, 1, 70.25L}},
                       {-1, -2, -3, -4, 1, 2, 3, 4}));
  const auto texts = [](const auto& items, auto format) {
    std::vector<std::string> out;
    for (const auto& item : items) out.push_back(format(item));
    return out;
  };
  const auto column = [](int j) { return std::to_string(j); };
  for (auto& [name, problem] : problems) {
    SCOPED_TRACE(name);
    TRunPath path;
    const TSolveResult result = Solve(problem.w, &path);
    const TLogPathText log = ReadPathFromLog(result.log);
    ASSERT_EQ(path.iterations.size(), log.iterations.size());
    ASSERT_FALSE(path.iterations.empty());
    EXPECT_EQ(path.m, static_cast<int>(log.iterations[0].basis.size()));
    EXPECT_EQ(path.n, static_cast<int>(log.iterations[0].nonbasis.size()));
    for (std::size_t k = 0; k < path.iterations.size(); ++k) {
      SCOPED_TRACE(k + 1);
      const TPathIteration& it = path.iterations[k];
      const TLogIterationText& text = log.iterations[k];
      EXPECT_EQ(it.phase, text.phase);
      EXPECT_EQ(texts(it.basis, column), text.basis);
      EXPECT_EQ(texts(it.nonbasis, column), text.nonbasis);
      EXPECT_EQ(texts(it.values, LogValueText), text.values);
      EXPECT_EQ(texts(it.reducedCosts, LogValueText), text.reducedCosts);
      EXPECT_EQ(LogObjectiveText(it.objective), text.objective);
      EXPECT_EQ(it.leaving != 0 ? column(it.leaving) + " " + column(it.entering) : "",
                text.exchange);
      // Without an exchange, the last iteration of an unbounded run names its column.
      const bool unboundedEnd = k + 1 == path.iterations.size() && problem.w.unbounded;
      EXPECT_EQ(it.ray != 0, unboundedEnd);
      if (it.ray != 0) {
        EXPECT_EQ(it.leaving, 0);
      }
    }
    EXPECT_EQ(texts(path.walk, WalkLine), log.walk);
  }
}

TEST(SolveTwoPhaseTest, NegatesTheCallersRowButKeepsItsRightHandSide) {
  TProblem problem(2, 2, {{-1, 1, -2}, {1, 1, 4}}, {1, 1});
  Solve(problem.w);
  EXPECT_EQ(problem.w.A(1, 1), 1);
  EXPECT_EQ(problem.w.A(1, 2), -1);
  EXPECT_EQ(problem.w.A(2, 1), 1);
  EXPECT_EQ(problem.w.b(1), -2);
}

TEST(SolveTwoPhaseTest, RaisesAnOverflowBeforeLoggingAnyValueFromIt) {
  // Phase 1 runs on moderate numbers; the first objective value of phase 2, 1000 * 1E4930,
  // overflows. The run ends there: no report of phase 2 and no "Simplex beendet !".
  TProblem problem(1, 1, {{1, 1000}}, {1E4930L});
  TWorkspace w = problem.w;
  TTempDir dir;
  TFakePanel panel;
  {
    TTextFileWriter log(dir.File("overflow.out"));
    ClearFpFlags();
    EXPECT_THROW_MSG(SolveTwoPhase(w, log, panel), EOverflow, "Gleitkommaüberlauf");
  }
  EXPECT_TRUE(MatchesGolden("solver/overflow.out", ReadBytes(dir.File("overflow.out"))));
  EXPECT_EQ(panel.lines,
            (std::vector<std::string>{"Phase 1 wird gestartet !", "Phase 2 wird gestartet !"}));
}

// A dense problem at full capacity (m = n = 50, so phase 1 uses columns up to 100), feasible
// by construction: b = A.x0 with x0 >= 0 positive in its first `support` entries; rows below
// `support` are zero in those columns, so their right-hand sides are 0 (degenerate).
TWorkspace FullCapacityProblem(int support) {
  TWorkspace w;
  w.m = MaxRows;
  w.n = MaxRows;
  std::mt19937 gen(11);
  std::uniform_int_distribution<int> digit(1, 99);
  for (int i = 1; i <= w.m; ++i) {
    for (int j = 1; j <= w.n; ++j)
      w.A(i, j) = i > support && j <= support ? 0 : digit(gen) / 10.0L - 5;
  }
  for (int i = 1; i <= w.m; ++i) {
    for (int j = 1; j <= support; ++j) w.b(i) += w.A(i, j) * (1 + j % 3);
  }
  for (int j = 1; j <= w.n; ++j) w.c(j) = digit(gen) % 9 - 2;
  return w;
}

// The optimum that w reports for `problem`: x >= 0 and A.x = b for the problem as read, within
// 1E-9 of max(1, the row's magnitude), c.x = z, and no nonbasic column with a reduced cost below
// -1E-9 * max(1, |c|).
void ExpectVerifiedOptimum(const TWorkspace& problem, const TWorkspace& w) {
  ASSERT_FALSE(w.infeasible);
  ASSERT_FALSE(w.unbounded);
  std::vector<TReal> x(w.n + 1, 0);
  TReal xMax = 1;
  for (int k = 1; k <= w.m; ++k) {
    ASSERT_LE(w.basisList(k), w.n);
    x[w.basisList(k)] = w.xB(k);
    xMax = std::fmax(xMax, std::fabs(w.xB(k)));
  }
  for (int k = 1; k <= w.m; ++k) EXPECT_GT(w.xB(k), -1E-9L * xMax) << "x" << w.basisList(k);
  for (int i = 1; i <= problem.m; ++i) {
    TReal lhs = 0;
    TReal size = std::fabs(problem.b(i));
    for (int j = 1; j <= w.n; ++j) {
      lhs += problem.A(i, j) * x[j];
      size += std::fabs(problem.A(i, j) * x[j]);
    }
    EXPECT_LT(std::fabs(lhs - problem.b(i)), 1E-9L * std::fmax(1.0L, size)) << "row " << i;
  }
  TReal cx = 0;
  TReal cSize = 1;
  for (int j = 1; j <= w.n; ++j) {
    cx += problem.c(j) * x[j];
    cSize = std::fmax(cSize, std::fabs(problem.c(j) * x[j]));
  }
  EXPECT_LT(std::fabs(cx - w.z), 1E-9L * cSize);
  TInverse Binv;
  InvertBasis(w.A, w.m, w.basisList, Binv);
  for (int k = 1; k <= w.n - w.m; ++k) {
    const int col = w.nonbasisList(k);
    TReal d = w.c(col);
    TReal dSize = std::fmax(1.0L, std::fabs(d));
    for (int i = 1; i <= w.m; ++i) {
      TReal pi = 0;
      for (int j = 1; j <= w.m; ++j) pi += w.c(w.basisList(j)) * Binv(j, i);
      d -= pi * w.A(i, col);
      dSize = std::fmax(dSize, std::fabs(pi * w.A(i, col)));
    }
    EXPECT_GT(d, -1E-9L * dSize) << "column " << col;
  }
}

TEST(SolveTwoPhaseTest, SolvesFullCapacityProblemsToAVerifiedOptimum) {
  for (const int support : {MaxRows, 5}) {
    SCOPED_TRACE(support);
    const TWorkspace problem = FullCapacityProblem(support);
    TWorkspace w = problem;
    Solve(w);
    ExpectVerifiedOptimum(problem, w);
  }
}

// A problem file of the cross-check's fixtures (m n and a comment on the first line, then the
// rows with their right-hand sides, then the costs), read without the tool's reader.
TWorkspace FixtureProblem(const std::string& name) {
  std::istringstream in(
      ReadBytes(std::string(SIMPLEX_SOURCE_DIR) + "/tests/crosscheck/fixtures/" + name));
  TWorkspace w;
  int m = 0;
  int n = 0;
  in >> m >> n;
  in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  w.m = static_cast<TCount>(m);
  w.n = static_cast<TCount>(n);
  for (int i = 1; i <= m; ++i) {
    for (int j = 1; j <= n; ++j) in >> w.A(i, j);
    in >> w.b(i);
  }
  for (int j = 1; j <= n; ++j) in >> w.c(j);
  EXPECT_TRUE(static_cast<bool>(in)) << name;
  return w;
}

// Wide-range problems (entries from 1/64 to 1E5, right-hand sides to some 1E7) that the
// absolute tolerance alone answered wrongly: the solve reaches their optimum, or the acceptance
// test leaves it in doubt (then the exact solver decides; the cross-check's fixtures see that
// answer). What the acceptance test passes is a verified optimum.
TEST(SolveTwoPhaseTest, AnswersWideRangeProblemsSoundlyOrInDoubt) {
  struct Row {
    const char* name;
    // The float run alone passes the acceptance test. None does: each optimum has a value
    // within rounding of zero or an equation that its values meet only to rounding, which the
    // scale-free rule leaves to the exact solver.
    bool accepted;
  };
  for (const Row& row : {
           // A basic value of -1.4E-14 gave a negative ratio that won with a pivot y(r) = 1E-10
           // beside max |y| = 3.1E5; the listed optimum had x9 = -42.4.
           Row{"negative-ratio-pivot-11x13.txt", false},
           Row{"negative-ratio-pivot-42x48.txt", false},
           // Consistent and overdetermined: phase 1 ended with a residue just above 1E-11 and
           // called the feasible region empty.
           Row{"phase1-residue-overdetermined-13x6.txt", false},
           Row{"phase1-residue-degenerate-12x11.txt", false},
           // Phase 1's residue of 4.5E-14 * sum |b| came from the updates of the inverse: the
           // fresh inversion of its final basis finds the system feasible.
           Row{"phase1-residue-fresh-19x20.txt", false},
           // A degenerate optimum whose basis has a condition of 7E10: refined values keep
           // x3 = -7E-11 beside max |x| = 32 (the exact value is 0), which no float value of the
           // basis resolves.
           Row{"ill-conditioned-degenerate-13x13.txt", false},
           // Equation 30, dropped by phase 1, is a combination of the kept ones with large
           // multipliers: values solved from the kept equations miss it by 5.7E-9 of its scale.
           Row{"dropped-equation-multipliers-49x48.txt", false},
           // Phase 1 ends at an ill-conditioned basis whose fresh artificial values are still
           // above the threshold; refined on their residual they are not.
           Row{"phase1-ill-conditioned-36x21.txt", false},
       }) {
    SCOPED_TRACE(row.name);
    const TWorkspace problem = FixtureProblem(row.name);
    TWorkspace w = problem;
    Solve(w);
    EXPECT_EQ(w.trace.accepted, row.accepted);
    if (w.trace.accepted) ExpectVerifiedOptimum(problem, w);
  }
}

// Unbounded wide-range problems that once ended at a basis singular in exact arithmetic, which
// its rounded inverse priced optimal: such an optimum is never passed.
TEST(SolveTwoPhaseTest, PassesNoOptimumAtADependentBasis) {
  for (const char* name : {"phase1-noise-pivot-unbounded-16x9.txt", "dependent-basis-ray-20x10.txt",
                           "dependent-basis-ray-44x23.txt"}) {
    SCOPED_TRACE(name);
    TWorkspace w = FixtureProblem(name);
    Solve(w);
    EXPECT_FALSE(w.infeasible);
    EXPECT_TRUE(w.unbounded || !w.trace.accepted);
  }
}

TEST(SolveTwoPhaseTest, PassesNoOutcomeFromABasisBelowZero) {
  struct Row {
    const char* name;
    bool infeasible;  // the right outcome: empty, else unbounded
  };
  // An unbounded problem whose phase-1 iterations went below 0, and an infeasible problem whose
  // phase 1 calls a basis with values below 0 feasible: a wrong outcome is never passed.
  for (const Row& row : {Row{"phase1-negative-basis-36x33.txt", false},
                         Row{"phase1-feasible-below-zero-14x78.txt", true}}) {
    SCOPED_TRACE(row.name);
    TWorkspace w = FixtureProblem(row.name);
    Solve(w);
    if (w.trace.accepted) {
      EXPECT_EQ(w.infeasible, row.infeasible);
      EXPECT_EQ(w.unbounded, !row.infeasible);
    }
  }
}

TEST(SolveTwoPhaseTest, KeepsAPhase1MarginOfTheDataScaleInfeasible) {
  // x1 + x2 = 1E6 and x1 + x2 = 1E6 + 2^-20: phase 1 ends at z = 2^-20 (about 9.5E-7), above
  // 1E-14 * sum |b| = 2E-8 although it would pass a tolerance of 1E-11 * sum |b|.
  TProblem problem(2, 2, {{1, 1, 1E6L}, {1, 1, 1E6L + 0x1p-20L}}, {1, 1});
  Solve(problem.w);
  EXPECT_TRUE(problem.w.infeasible);
}

TEST(FeasibleAfterPhase1Test, ScalesTheThresholdWithTheRightHandSide) {
  struct Row {
    TReal z;
    TReal sumAbsB;
    bool feasible;
  };
  for (const Row& row :
       {Row{0, 0, true}, Row{Eps * 0.99L, 10, true}, Row{Eps, 10, false}, Row{Eps, 1E4L, true},
        Row{0.99E-10L, 1E4L, true}, Row{1.01E-10L, 1E4L, false}, Row{1E-6L, 1E9L, true},
        Row{1.01E-5L, 1E9L, false}}) {
    EXPECT_EQ(FeasibleAfterPhase1(row.z, row.sumAbsB), row.feasible)
        << static_cast<double>(row.z) << " " << static_cast<double>(row.sumAbsB);
  }
}

// The workspace door's record of a solve.
TEST(SolveTwoPhaseTest, RecordsExchangesDropsAndCyclingInTheTrace) {
  // Equations 1 (0 = 0) and 3 (a copy of 2) are dropped; the log names the second drop as
  // equation 2, its number after the first drop, the trace as 3, its number as read.
  TProblem redundant(3, 2, {{0, 0, 0}, {1, 1, 2}, {1, 1, 2}}, {1, 1});
  redundant.w.trace.phase2Exchanges = 99;  // reset by the door
  const TSolveResult result = Solve(redundant.w);
  const TSolveTrace& trace = redundant.w.trace;
  EXPECT_NE(result.log.find("Gleichung 2 war ueberfluessig !"), std::string::npos);
  ASSERT_EQ(trace.droppedCount, 2);
  EXPECT_EQ(trace.droppedEquations(1), 1);
  EXPECT_EQ(trace.droppedEquations(2), 3);
  const std::size_t phase2 = result.log.find("Phase 2 wird gestartet !");
  auto exchangesIn = [&](std::size_t from, std::size_t to) {
    int count = 0;
    for (std::size_t at = result.log.find("Tausche", from); at < to;
         at = result.log.find("Tausche", at + 1)) {
      ++count;
    }
    return count;
  };
  EXPECT_EQ(trace.phase1Exchanges, exchangesIn(0, phase2));
  EXPECT_EQ(trace.phase2Exchanges, exchangesIn(phase2, std::string::npos));
  EXPECT_GT(trace.phase1Exchanges, 0);
  EXPECT_FALSE(trace.cycling);

  // Beale's problem cycles in phase 2 (see the cycling safeguard's tests).
  TProblem beale(3, 7,
                 {{0.5L, -5.5L, -2.5L, 9, 1, 0, 0, 0},
                  {0.5L, -1.5L, -0.5L, 1, 0, 1, 0, 0},
                  {1, 0, 0, 0, 0, 0, 1, 1}},
                 {-10, 57, 9, 24, 0, 0, 0});
  Solve(beale.w);
  EXPECT_TRUE(beale.w.trace.cycling);
  EXPECT_EQ(beale.w.trace.droppedCount, 0);
}

}  // namespace
