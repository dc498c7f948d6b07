// The exact sensitivity analysis: textbook problems ranged by hand in fractions, every finite end
// re-solved exactly just inside (the basis stays) and just outside (it changes), and random
// non-degenerate problems ranged alike by glpsol --ranges.
#include "exact/ranging.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "exact/exact_problem.h"
#include "exact/exact_solver.h"
#include "exact/rational_rounding.h"
#include "tests/support/test_support.h"

namespace {

TExactProblem ReadText(const std::string& text) {
  const TTempDir dir;
  WriteBytes(dir.File("p.txt"), text);
  return ReadExactProblem(dir.File("p.txt"));
}

// One end as text: "value objective variable", or "inf" for an infinite end.
std::string EndText(const TRangeEnd& end) {
  if (!end.finite) return "inf";
  return end.value.get_str() + " " + end.objective.get_str() + " " + std::to_string(end.variable);
}

std::vector<std::string> CostTexts(const TRanging& ranging) {
  std::vector<std::string> texts;
  for (const TCostRange& range : ranging.costs) {
    texts.push_back(EndText(range.lower) + " | " + EndText(range.upper));
  }
  return texts;
}

std::string Rate(bool finite, const mpq_class& value, const char* infinite) {
  return finite ? value.get_str() : infinite;
}

std::vector<std::string> RhsTexts(const TRanging& ranging) {
  std::vector<std::string> texts;
  for (const TRhsRange& range : ranging.rhs) {
    texts.push_back(EndText(range.lower) + " | " + EndText(range.upper) + " | y " +
                    range.dual.get_str() + " " + Rate(range.downFinite, range.down, "-inf") + " " +
                    Rate(range.upFinite, range.up, "inf") + (range.degenerate ? " one-sided" : ""));
  }
  return texts;
}

struct HandCase {
  const char* name;
  const char* problem;
  std::vector<int> basis;  // empty: the exact solver's
  bool degenerate;
  std::vector<std::string> costs;  // lower | upper, each "value objective variable" or "inf"
  std::vector<std::string> rhs;    // lower | upper | y dual down up
};

void PrintTo(const HandCase& row, std::ostream* os) { *os << row.name; }

class RangingHandTest : public ::testing::TestWithParam<HandCase> {};

TEST_P(RangingHandTest, GivesTheHandWorkedRanges) {
  const HandCase& row = GetParam();
  const TExactProblem problem = ReadText(row.problem);
  std::vector<int> basis = row.basis;
  if (basis.empty()) {
    const TExactAnswer answer = SolveExact(problem, nullptr);
    ASSERT_EQ(answer.status, TExactStatus::Optimal);
    basis = answer.basis;
  }

  const TRanging ranging = RangeOptimum(problem, basis);

  EXPECT_EQ(ranging.degenerate, row.degenerate);
  EXPECT_EQ(CostTexts(ranging), row.costs);
  EXPECT_EQ(RhsTexts(ranging), row.rhs);
}

INSTANTIATE_TEST_SUITE_P(
    Textbook, RangingHandTest,
    ::testing::Values(
        // max 3 x1 + 5 x2 with x1 <= 4, 2 x2 <= 12, 3 x1 + 2 x2 <= 18 (slacks x3..x5): the
        // optimum (2, 6) with z = -36, y = (0, -3/2, -1). Moving c1 within [-15/2, 0] turns the
        // objective about the corner until it lies along 2 x2 = 12 (x4 enters) or 3 x1 + 2 x2
        // = 18 (x5 enters); b2 within [6, 18] slides the corner until x3 (at 6) or x1 (at 18)
        // reaches 0.
        HandCase{"wyndor",
                 "3 5\n1 0 1 0 0 4\n0 2 0 1 0 12\n3 2 0 0 1 18\n-3 -5 0 0 0\n",
                 {},
                 false,
                 {"-15/2 -45 4 | 0 -30 5", "inf | -2 -18 4", "-3 -42 5 | 9/2 -27 4",
                  "-3/2 -36 4 | inf", "-1 -36 5 | inf"},
                 {"2 -36 3 | inf | y 0 0 0", "6 -27 3 | 18 -45 1 | y -3/2 -3/2 -3/2",
                  "12 -30 1 | 24 -42 3 | y -1 -1 -1"}},
        // min x1 + x2 with x1 + 2 x2 >= 4, 2 x1 + x2 >= 3: the corner (2/3, 5/3), z = 7/3,
        // B^-1 = [[-1/3, 2/3], [2/3, -1/3]]. c1 = 2 ties the corner with (0, 3), c1 = 1/2
        // with (4, 0).
        HandCase{"fractions",
                 "2 4\n1 2 -1 0 4\n2 1 0 -1 3\n1 1 0 0\n",
                 {1, 2},
                 false,
                 {"1/2 2 4 | 2 3 3", "1/2 3/2 3 | 2 4 4", "-1/3 7/3 3 | inf", "-1/3 7/3 4 | inf"},
                 {"3/2 3/2 2 | 6 3 1 | y 1/3 1/3 1/3", "2 2 1 | 8 4 2 | y 1/3 1/3 1/3"}},
        // max x1 + x2 with x1 <= 1, x2 <= 1, x1 + x2 <= 2: three constraints through the corner
        // (1, 1), the basis {x1, x2, x5} with x5 = 0. The optimal duals are y3 = t in [-1, 0],
        // y1 = y2 = -1 - t: b1 and b3 each have a price of -1 downwards and 0 upwards, while
        // the basis's y = (-1, -1, 0) holds on one side only.
        HandCase{
            "degenerate corner",
            "3 5\n1 0 1 0 0 1\n0 1 0 1 0 1\n1 1 0 0 1 2\n-1 -1 0 0 0\n",
            {1, 2, 5},
            true,
            {"inf | 0 -1 3", "inf | 0 -1 4", "-1 -2 3 | inf", "-1 -2 4 | inf", "-1 -2 3 | inf"},
            {"0 -1 1 | 1 -2 5 | y -1 -1 0 one-sided", "0 -1 2 | 1 -2 5 | y -1 -1 0 one-sided",
             "2 -2 5 | inf | y 0 -1 0 one-sided"}},
        // The third equation is the sum of the first two (its artificial column stays basic):
        // the optimum (0, 2, 1), x2 = b1 / 2, x3 = b2 - b1 / 2. Moving one b(i) of the three
        // alone leaves no feasible point, so each range is the point b(i) and the prices on
        // both sides are infinite.
        HandCase{
            "redundant",
            "3 3\n1 2 0 4\n0 1 1 3\n1 3 1 7\n1 1 1\n",
            {},
            true,
            {"0 3 1 | inf", "inf | 3 7 1", "-1 1 1 | inf"},
            {"4 3 0 | 4 3 0 | y 0 -inf inf one-sided", "3 3 0 | 3 3 0 | y 1 -inf inf one-sided",
             "7 3 0 | 7 3 0 | y 0 -inf inf one-sided"}}),
    [](const ::testing::TestParamInfo<HandCase>& row) {
      std::string name;
      for (const char* c = row.param.name; *c != '\0'; ++c) name += *c == ' ' ? '_' : *c;
      return name;
    });

// A random problem whose optimum is unique and non-degenerate, built from its answer: a random
// basis of m columns with positive values, duals y and positive reduced costs off the basis.
// Values and reduced costs spread over 1..999, so that two ratios of a ratio test are seldom
// equal (where they are, the column named at an end is one of the tied ones, and glpsol may
// name another).
struct TBuilt {
  TExactProblem problem;
  std::vector<int> basis;  // sorted
};

TBuilt RandomNondegenerate(std::mt19937& random) {
  std::uniform_int_distribution<int> coefficient(-9, 9);
  std::uniform_int_distribution<int> positive(1, 999);
  for (;;) {
    TBuilt built;
    TExactProblem& p = built.problem;
    p.m = std::uniform_int_distribution<int>(2, 6)(random);
    p.n = p.m + std::uniform_int_distribution<int>(2, 6)(random);
    const auto m = static_cast<std::size_t>(p.m);
    const auto n = static_cast<std::size_t>(p.n);
    p.A.assign(m, std::vector<mpq_class>(n));
    for (auto& row : p.A) {
      for (mpq_class& entry : row) entry = coefficient(random);
    }
    std::vector<int> columns(n);
    for (std::size_t j = 0; j < n; ++j) columns[j] = static_cast<int>(j) + 1;
    std::shuffle(columns.begin(), columns.end(), random);
    built.basis.assign(columns.begin(), columns.begin() + p.m);
    std::sort(built.basis.begin(), built.basis.end());
    std::vector<mpq_class> x(n, mpq_class(0));
    for (const int column : built.basis) x[static_cast<std::size_t>(column - 1)] = positive(random);
    std::vector<mpq_class> y(m);
    for (mpq_class& value : y) value = coefficient(random);
    p.b.assign(m, mpq_class(0));
    p.c.assign(n, mpq_class(0));
    for (std::size_t j = 0; j < n; ++j) {
      for (std::size_t i = 0; i < m; ++i) {
        p.b[i] += p.A[i][j] * x[j];
        p.c[j] += p.A[i][j] * y[i];
      }
      if (x[j] == 0) p.c[j] += positive(random);
    }
    // A singular basis makes another problem.
    try {
      RangeOptimum(p, built.basis);
    } catch (const std::invalid_argument&) {
      continue;
    }
    return built;
  }
}

bool SameBasis(std::vector<int> a, std::vector<int> b) {
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  return a == b;
}

// The problem with c(j) (cost) or b(i) set to `value`, solved exactly from `basis`.
TExactAnswer SolveMoved(TExactProblem p, bool cost, std::size_t index, const mpq_class& value,
                        const std::vector<int>& basis) {
  (cost ? p.c : p.b)[index] = value;
  TFloatBasis start;
  start.columns = basis;
  return SolveExact(p, &start);
}

// Each finite end: just inside, the basis stays optimal; at the end the optimum is the one
// reported; just outside, the basis changes, the column named enters (costs) or leaves
// (right-hand sides), or no optimum is left.
void ExpectEndsHold(const TExactProblem& p, const std::vector<int>& basis,
                    const TRanging& ranging) {
  const mpq_class step(1, 1 << 20);
  for (int pass = 0; pass < 2; ++pass) {
    const bool cost = pass == 0;
    const std::size_t count = cost ? ranging.costs.size() : ranging.rhs.size();
    for (std::size_t k = 0; k < count; ++k) {
      for (int side = 0; side < 2; ++side) {
        const TRangeEnd& end = cost ? (side == 0 ? ranging.costs[k].lower : ranging.costs[k].upper)
                                    : (side == 0 ? ranging.rhs[k].lower : ranging.rhs[k].upper);
        if (!end.finite) continue;
        const mpq_class outward = side == 0 ? mpq_class(-step) : step;
        const std::string where = std::string(cost ? "c" : "b") + std::to_string(k + 1) +
                                  (side == 0 ? " lower " : " upper ") + end.value.get_str();
        const TExactAnswer inside = SolveMoved(p, cost, k, end.value - outward, basis);
        EXPECT_TRUE(inside.fromFloatBasis) << where;
        const TExactAnswer at = SolveMoved(p, cost, k, end.value, basis);
        ASSERT_EQ(at.status, TExactStatus::Optimal) << where;
        EXPECT_EQ(at.objective, end.objective) << where;
        const TExactAnswer outside = SolveMoved(p, cost, k, end.value + outward, basis);
        EXPECT_FALSE(outside.fromFloatBasis) << where;
        if (outside.status != TExactStatus::Optimal) continue;
        EXPECT_FALSE(SameBasis(outside.basis, basis)) << where;
        const bool inBasis = std::find(outside.basis.begin(), outside.basis.end(), end.variable) !=
                             outside.basis.end();
        EXPECT_EQ(inBasis, cost) << where << " column " << end.variable;
      }
    }
  }
}

TEST(RangingResolveTest, EveryEndOfTheHandCasesAndOfRandomProblemsHolds) {
  const TExactProblem wyndor =
      ReadText("3 5\n1 0 1 0 0 4\n0 2 0 1 0 12\n3 2 0 0 1 18\n-3 -5 0 0 0\n");
  const TExactProblem fractions = ReadText("2 4\n1 2 -1 0 4\n2 1 0 -1 3\n1 1 0 0\n");
  for (const TExactProblem* p : {&wyndor, &fractions}) {
    const std::vector<int> basis = SolveExact(*p, nullptr).basis;
    ExpectEndsHold(*p, basis, RangeOptimum(*p, basis));
  }
  std::mt19937 random(19);
  for (int k = 0; k < 20; ++k) {
    const TBuilt built = RandomNondegenerate(random);
    SCOPED_TRACE("random problem " + std::to_string(k));
    const TRanging ranging = RangeOptimum(built.problem, built.basis);
    EXPECT_FALSE(ranging.degenerate);
    ExpectEndsHold(built.problem, built.basis, ranging);
  }
}

// The least (upwards false) or greatest (upwards true) y(i) over the optimal duals of `p`, as an
// LP of its own: A^T y <= c, b.y = z over y = u - w and slacks s. False when unbounded (no
// feasible point on that side of b(i)).
bool ExtremeDualByLp(const TExactProblem& p, const mpq_class& optimum, std::size_t row,
                     bool upwards, mpq_class& extreme) {
  const auto m = static_cast<std::size_t>(p.m);
  const auto n = static_cast<std::size_t>(p.n);
  TExactProblem dual;
  dual.m = p.n + 1;
  dual.n = 2 * p.m + p.n;
  dual.A.assign(n + 1, std::vector<mpq_class>(2 * m + n));
  dual.b.assign(n + 1, mpq_class(0));
  dual.c.assign(2 * m + n, mpq_class(0));
  for (std::size_t j = 0; j < n; ++j) {
    for (std::size_t i = 0; i < m; ++i) {
      dual.A[j][i] = p.A[i][j];
      dual.A[j][m + i] = -p.A[i][j];
    }
    dual.A[j][2 * m + j] = 1;
    dual.b[j] = p.c[j];
  }
  for (std::size_t i = 0; i < m; ++i) {
    dual.A[n][i] = p.b[i];
    dual.A[n][m + i] = -p.b[i];
  }
  dual.b[n] = optimum;
  dual.c[row] = upwards ? -1 : 1;
  dual.c[m + row] = upwards ? 1 : -1;
  const TExactAnswer answer = SolveExact(dual, nullptr);
  EXPECT_NE(answer.status, TExactStatus::Infeasible);
  if (answer.status != TExactStatus::Optimal) return false;
  extreme = upwards ? mpq_class(-answer.objective) : answer.objective;
  return true;
}

// A random optimum that is degenerate on purpose, built from its answer like the non-degenerate
// ones: basic values and reduced costs off the basis are 0 as often as not (ties in every ratio
// test), and now and then one more equation is the sum of two others, its artificial column
// basic at 0.
TBuilt RandomDegenerate(std::mt19937& random) {
  std::uniform_int_distribution<int> coefficient(-3, 3);
  std::uniform_int_distribution<int> small(0, 3);
  for (;;) {
    TBuilt built;
    TExactProblem& p = built.problem;
    const int rows = std::uniform_int_distribution<int>(2, 7)(random);
    const bool redundant = std::uniform_int_distribution<int>(0, 3)(random) == 0;
    p.m = rows + (redundant ? 1 : 0);
    p.n = rows + std::uniform_int_distribution<int>(2, 7)(random);
    const auto m = static_cast<std::size_t>(p.m);
    const auto n = static_cast<std::size_t>(p.n);
    p.A.assign(m, std::vector<mpq_class>(n));
    for (std::size_t i = 0; i < static_cast<std::size_t>(rows); ++i) {
      for (mpq_class& entry : p.A[i]) entry = coefficient(random);
    }
    std::vector<int> columns(n);
    for (std::size_t j = 0; j < n; ++j) columns[j] = static_cast<int>(j) + 1;
    std::shuffle(columns.begin(), columns.end(), random);
    built.basis.assign(columns.begin(), columns.begin() + rows);
    std::vector<mpq_class> x(n, mpq_class(0));
    for (const int column : built.basis) x[static_cast<std::size_t>(column - 1)] = small(random);
    std::vector<mpq_class> y(m, mpq_class(0));
    for (std::size_t i = 0; i < static_cast<std::size_t>(rows); ++i) y[i] = coefficient(random);
    if (redundant) {
      for (std::size_t j = 0; j < n; ++j) p.A[m - 1][j] = p.A[0][j] + p.A[1][j];
      built.basis.push_back(p.n + p.m);
    }
    p.b.assign(m, mpq_class(0));
    p.c.assign(n, mpq_class(0));
    for (std::size_t j = 0; j < n; ++j) {
      for (std::size_t i = 0; i < m; ++i) {
        p.b[i] += p.A[i][j] * x[j];
        p.c[j] += p.A[i][j] * y[i];
      }
      if (std::find(built.basis.begin(), built.basis.end(), static_cast<int>(j) + 1) ==
          built.basis.end()) {
        p.c[j] += small(random);
      }
    }
    try {
      RangeOptimum(p, built.basis);
    } catch (const std::invalid_argument&) {
      continue;
    }
    return built;
  }
}

// The one-sided prices of degenerate optima, found by exchanges from the optimal basis, are
// the extremes of y(i) over all optimal duals, found by an LP over that set.
TEST(RangingOneSidedTest, PricesAreTheExtremesOverTheOptimalDuals) {
  std::mt19937 random(1219);
  int oneSided = 0;
  int infinite = 0;
  int differ = 0;
  for (int k = 0; k < 300; ++k) {
    const TBuilt built = RandomDegenerate(random);
    const TExactProblem& p = built.problem;
    const TRanging ranging = RangeOptimum(p, built.basis);
    mpq_class z = 0;
    for (std::size_t k2 = 0; k2 < built.basis.size(); ++k2) {
      const auto column = static_cast<std::size_t>(built.basis[k2]);
      if (column <= static_cast<std::size_t>(p.n)) z += p.c[column - 1] * ranging.values[k2];
    }
    for (std::size_t i = 0; i < ranging.rhs.size(); ++i) {
      const TRhsRange& range = ranging.rhs[i];
      if (!range.degenerate) continue;
      SCOPED_TRACE("problem " + std::to_string(k) + " b" + std::to_string(i + 1));
      ++oneSided;
      mpq_class up;
      mpq_class down;
      const bool upFinite = ExtremeDualByLp(p, z, i, true, up);
      const bool downFinite = ExtremeDualByLp(p, z, i, false, down);
      ASSERT_EQ(range.upFinite, upFinite);
      ASSERT_EQ(range.downFinite, downFinite);
      if (upFinite) {
        EXPECT_EQ(range.up, up);
      }
      if (downFinite) {
        EXPECT_EQ(range.down, down);
      }
      if (!upFinite || !downFinite) ++infinite;
      if (upFinite && downFinite && up != down) ++differ;
    }
  }
  // The table reaches every kind: one-sided prices that differ and infinite ones.
  EXPECT_GT(oneSided, 100);
  EXPECT_GT(infinite, 10);
  EXPECT_GT(differ, 10);
}

// The problem in CPLEX LP form, variables x1.., equations r1...
std::string LpText(const TExactProblem& p) {
  const auto terms = [&](const std::vector<mpq_class>& coefficients) {
    std::string text;
    for (std::size_t j = 0; j < coefficients.size(); ++j) {
      if (coefficients[j] == 0) continue;
      text += (coefficients[j] < 0 ? " - " : " + ") + mpq_class(abs(coefficients[j])).get_str() +
              " x" + std::to_string(j + 1);
    }
    return text.empty() ? std::string(" 0 x1") : text;
  };
  std::string text = "Minimize\n obj:" + terms(p.c) + "\nSubject To\n";
  for (std::size_t i = 0; i < p.b.size(); ++i) {
    text += " r" + std::to_string(i + 1) + ":" + terms(p.A[i]) + " = " + p.b[i].get_str() + "\n";
  }
  return text + "End\n";
}

// A number of glpsol's report with the precision it is printed in.
struct TPrinted {
  long double value = 0;
  long double precision = 0;  // half a unit of the last digit printed
  bool infinite = false;
};

TPrinted Printed(const std::string& token) {
  TPrinted printed;
  if (token == "+Inf" || token == "-Inf") {
    printed.infinite = true;
    printed.value = token[0] == '-' ? -1 : 1;
    return printed;
  }
  if (token == ".") return printed;
  printed.value = std::strtold(token.c_str(), nullptr);
  const std::size_t point = token.find('.');
  const std::size_t exponent = token.find_first_of("eE");
  const std::size_t digitsEnd = exponent == std::string::npos ? token.size() : exponent;
  const long decimals = point == std::string::npos ? 0 : static_cast<long>(digitsEnd - point - 1);
  const long scale =
      exponent == std::string::npos ? 0 : std::strtol(token.c_str() + exponent + 1, nullptr, 10);
  printed.precision = 0.5L * std::pow(10.0L, static_cast<long double>(scale - decimals));
  return printed;
}

// One entry of glpsol's report: the two lines' fields.
struct TGlpsolEntry {
  std::vector<std::string> first;
  std::vector<std::string> second;
};

std::vector<std::string> Fields(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> fields;
  for (std::string field; in >> field;) fields.push_back(field);
  return fields;
}

// glpsol --ranges on `p`: the rows' entries and the columns', by name.
bool RunGlpsolRanges(const TExactProblem& p, std::map<std::string, TGlpsolEntry>& entries) {
  const TTempDir dir;
  WriteBytes(dir.File("p.lp"), LpText(p));
  const std::string command = std::string(SIMPLEX_GLPSOL) + " --lp '" + dir.File("p.lp") +
                              "' --ranges '" + dir.File("p.rng") + "' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return false;
  std::istringstream report(ReadBytes(dir.File("p.rng")));
  std::string line;
  while (std::getline(report, line)) {
    std::vector<std::string> fields = Fields(line);
    if (fields.size() < 4 || fields[0].find_first_not_of("0123456789") != std::string::npos ||
        (fields[1][0] != 'x' && fields[1][0] != 'r')) {
      continue;
    }
    TGlpsolEntry& entry = entries[fields[1]];
    entry.first = fields;
    while (std::getline(report, line) && Fields(line).empty()) {
    }
    entry.second = Fields(line);
  }
  return true;
}

// `ours` (an end value, or the objective there) matches glpsol's printed number.
void ExpectPrinted(const TRangeEnd& end, const mpq_class& ours, const std::string& theirs,
                   const std::string& what) {
  const TPrinted printed = Printed(theirs);
  if (!end.finite) {
    EXPECT_TRUE(printed.infinite) << what << ": " << theirs;
    return;
  }
  ASSERT_FALSE(printed.infinite) << what << ": " << theirs << " for " << ours.get_str();
  const long double value = NearestLongDouble(ours);
  EXPECT_LE(std::fabs(value - printed.value), printed.precision * 1.001L + 1E-9L * std::fabs(value))
      << what << ": ours " << ours.get_str() << ", glpsol " << theirs;
}

std::string Name(int variable) { return "x" + std::to_string(variable); }

// The limiting variable's name in a line of glpsol's report (after `fields` numbers), if any.
std::string Limiting(const std::vector<std::string>& fields, std::size_t at) {
  return fields.size() > at ? fields[at] : "";
}

TEST(RangingGlpsolTest, RandomNondegenerateProblemsAgreeWithGlpsol) {
  std::mt19937 random(20261217);
  for (int k = 0; k < 40; ++k) {
    const TBuilt built = RandomNondegenerate(random);
    const TExactProblem& p = built.problem;
    SCOPED_TRACE("random problem " + std::to_string(k) + "\n" + LpText(p));
    const TRanging ranging = RangeOptimum(p, built.basis);
    std::map<std::string, TGlpsolEntry> entries;
    ASSERT_TRUE(RunGlpsolRanges(p, entries));
    for (std::size_t i = 0; i < ranging.rhs.size(); ++i) {
      const TRhsRange& range = ranging.rhs[i];
      const std::string name = "r" + std::to_string(i + 1);
      const TGlpsolEntry& entry = entries[name];
      ASSERT_GE(entry.first.size(), 9u) << name;
      ASSERT_GE(entry.second.size(), 5u) << name;
      TRangeEnd dual;
      dual.finite = true;
      ExpectPrinted(dual, range.dual, entry.second[0], name + " dual");
      ExpectPrinted(range.lower, range.lower.value, entry.first[6], name + " lower");
      ExpectPrinted(range.upper, range.upper.value, entry.second[2], name + " upper");
      if (range.lower.finite) {
        ExpectPrinted(range.lower, range.lower.objective, entry.first[8], name + " lower z");
        EXPECT_EQ(Limiting(entry.first, 9), Name(range.lower.variable)) << name;
      }
      if (range.upper.finite) {
        ExpectPrinted(range.upper, range.upper.objective, entry.second[4], name + " upper z");
        EXPECT_EQ(Limiting(entry.second, 5), Name(range.upper.variable)) << name;
      }
    }
    for (std::size_t j = 0; j < ranging.costs.size(); ++j) {
      const TCostRange& range = ranging.costs[j];
      const std::string name = Name(static_cast<int>(j) + 1);
      const TGlpsolEntry& entry = entries[name];
      ASSERT_GE(entry.first.size(), 9u) << name;
      ASSERT_GE(entry.second.size(), 5u) << name;
      EXPECT_EQ(entry.first[2], range.basic ? "BS" : "NL") << name;
      ExpectPrinted(range.lower, range.lower.value, entry.first[7], name + " lower");
      ExpectPrinted(range.upper, range.upper.value, entry.second[3], name + " upper");
      // For a nonbasic column glpsol's objective and limiting variable belong to the range of
      // its value, not of its cost.
      if (!range.basic) continue;
      if (range.lower.finite) {
        ExpectPrinted(range.lower, range.lower.objective, entry.first[8], name + " lower z");
        EXPECT_EQ(Limiting(entry.first, 9), Name(range.lower.variable)) << name;
      }
      if (range.upper.finite) {
        ExpectPrinted(range.upper, range.upper.objective, entry.second[4], name + " upper z");
        EXPECT_EQ(Limiting(entry.second, 5), Name(range.upper.variable)) << name;
      }
    }
  }
}

}  // namespace
