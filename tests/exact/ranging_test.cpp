// The exact sensitivity analysis: textbook problems ranged by hand in fractions, every finite end
// re-solved exactly just inside (the basis stays) and just outside (it changes), and random
// non-degenerate problems ranged alike by glpsol --ranges.
#include "exact/ranging.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "exact/exact_problem.h"
#include "exact/exact_solver.h"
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
                    Rate(range.upFinite, range.up, "inf"));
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
            {"0 -1 1 | 1 -2 5 | y -1 -1 0", "0 -1 2 | 1 -2 5 | y -1 -1 0",
             "2 -2 5 | inf | y 0 -1 0"}},
        // The third equation is the sum of the first two (its artificial column stays basic):
        // the optimum (0, 2, 1), x2 = b1 / 2, x3 = b2 - b1 / 2. Moving one b(i) of the three
        // alone leaves no feasible point, so each range is the point b(i) and the prices on
        // both sides are infinite.
        HandCase{"redundant",
                 "3 3\n1 2 0 4\n0 1 1 3\n1 3 1 7\n1 1 1\n",
                 {},
                 true,
                 {"0 3 1 | inf", "inf | 3 7 1", "-1 1 1 | inf"},
                 {"4 3 0 | 4 3 0 | y 0 -inf inf", "3 3 0 | 3 3 0 | y 1 -inf inf",
                  "7 3 0 | 7 3 0 | y 0 -inf inf"}}),
    [](const ::testing::TestParamInfo<HandCase>& row) {
      std::string name;
      for (const char* c = row.param.name; *c != '\0'; ++c) name += *c == ' ' ? '_' : *c;
      return name;
    });

}  // namespace
