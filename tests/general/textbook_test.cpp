// Textbook problems, each written in CPLEX LP and in MPS, with their answers worked by hand in
// fractions: read, converted exactly, solved exactly, mapped back and checked against the
// problem as written.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "exact/exact_solver.h"
#include "general/answer_map.h"
#include "general/float_answer.h"
#include "general/lp_reader.h"
#include "general/mps_reader.h"
#include "general/original_check.h"
#include "general/standard_form.h"

namespace {

// Takes each problem of a table through the whole chain twice, once from its LP text and once from
// its MPS text: read, ConvertToStandardForm, SolveExact, MapAnswer, VerifyOriginalAnswer, and then
// a comparison with the fractions stored here. Cases that are not optimal carry a null objective
// and empty maps, which CheckCase must not touch. Further tests spoil correct answers to see them
// rejected, and print a floating-point answer. They pick their problems by index (0, 1, 5 and 7),
// so new cases belong at the table's end.
struct TTextbookCase {
  const char* title;
  const char* lp;
  const char* mps;
  TExactStatus status;
  const char* objective;                     // optimal
  std::map<std::string, std::string> x;      // optimal: by name
  std::map<std::string, std::string> duals;  // optimal: by row name
};

// Each optimum can be checked by hand from both sides. For the first, 3*2 + 5*6 + 4 = 40, and the
// duals give 12*3/2 + 18*1 + 4 = 40; its MPS text writes the constant as -4, because RHS negates
// it. In the range case the row stops at 6, so 3 + 2y = 6 gives y = 3/2 and -3 - 3/2 + 10 = 11/2.
// With x fixed at 3, the cheaper y goes to its bound 4 and w fills up 10 - 3 - 4 = 3, which costs
// 3 + 8 + 9 = 20.
const TTextbookCase Cases[] = {
    {"maximisation with <= rows and a constant",
     R"(\ the classic product mix
Maximize
 profit: 3 x + 5 y + 4
Subject To
 plant1: x <= 4
 plant2: 2 y <= 12
 plant3: 3 x + 2 y <= 18
End
)",
     R"(NAME MIX
OBJSENSE
    MAX
ROWS
 N profit
 L plant1
 L plant2
 L plant3
COLUMNS
 x profit 3 plant1 1
 x plant3 3
 y profit 5 plant2 2
 y plant3 2
RHS
 RHS plant1 4 plant2 12
 RHS plant3 18 profit -4
ENDATA
)",
     TExactStatus::Optimal,
     "40",
     {{"x", "2"}, {"y", "6"}},
     {{"plant1", "0"}, {"plant2", "3/2"}, {"plant3", "1"}}},
    {">= rows (a diet)",
     R"(Minimize
 cost: 2 x + 3 y
Subject To
 a: x + y >= 4
 b: x + 3 y >= 6
End
)",
     R"(NAME DIET
ROWS
 N cost
 G a
 G b
COLUMNS
 x cost 2 a 1
 x b 1
 y cost 3 a 1
 y b 3
RHS
 RHS a 4 b 6
ENDATA
)",
     TExactStatus::Optimal,
     "9",
     {{"x", "3"}, {"y", "1"}},
     {{"a", "3/2"}, {"b", "1/2"}}},
    {"a range, an upper bound and a constant",
     R"(Minimize
 z: - x - y + 10
Subject To
 r: 2 <= x + 2 y <= 6
Bounds
 x <= 3
End
)",
     R"(NAME RANGE
ROWS
 N z
 L r
COLUMNS
 x z -1 r 1
 y z -1 r 2
RHS
 RHS r 6 z -10
RANGES
 RNG r 4
BOUNDS
 UP BND x 3
ENDATA
)",
     TExactStatus::Optimal,
     "11/2",
     {{"x", "3"}, {"y", "3/2"}},
     {{"r", "-1/2"}}},
    {"a free variable and one bounded only above",
     R"(Minimize
 z: x
Subject To
 c1: x + y = 3
 c2: x - y >= -5
Bounds
 x free
 -inf <= y <= 2
End
)",
     R"(NAME FREE
ROWS
 N z
 E c1
 G c2
COLUMNS
 x z 1 c1 1
 x c2 1
 y c1 1 c2 -1
RHS
 RHS c1 3 c2 -5
BOUNDS
 FR BND x
 MI BND y
 UP BND y 2
ENDATA
)",
     TExactStatus::Optimal,
     "1",
     {{"x", "1"}, {"y", "2"}},
     {{"c1", "1"}, {"c2", "0"}}},
    {"a fixed variable, two-sided bounds",
     R"(Minimize
 z: x + 2 y + 3 w
Subject To
 c1: x + y + w >= 10
Bounds
 x = 3
 1 <= y <= 4
 w >= 2
 w <= 20
End
)",
     R"(NAME FIXED
ROWS
 N z
 G c1
COLUMNS
 x z 1 c1 1
 y z 2 c1 1
 w z 3 c1 1
RHS
 RHS c1 10
BOUNDS
 FX BND x 3
 LO BND y 1
 UP BND y 4
 LO BND w 2
 UP BND w 20
ENDATA
)",
     TExactStatus::Optimal,
     "20",
     {{"x", "3"}, {"y", "4"}, {"w", "3"}},
     {{"c1", "3"}}},
    {"an empty region",
     R"(Minimize
 z: x + y
Subject To
 c1: x + y <= 1
 c2: x + y >= 3
End
)",
     R"(NAME EMPTY
ROWS
 N z
 L c1
 G c2
COLUMNS
 x z 1 c1 1
 x c2 1
 y z 1 c1 1
 y c2 1
RHS
 RHS c1 1 c2 3
ENDATA
)",
     TExactStatus::Infeasible,
     nullptr,
     {},
     {}},
    {"crossing bounds",
     R"(Minimize
 z: x
Subject To
 c1: x >= 0
Bounds
 3 <= x <= 1
End
)",
     R"(NAME CROSS
ROWS
 N z
 G c1
COLUMNS
 x z 1 c1 1
BOUNDS
 LO BND x 3
 UP BND x 1
ENDATA
)",
     TExactStatus::Infeasible,
     nullptr,
     {},
     {}},
    {"an unbounded maximisation",
     R"(Maximize
 z: x + y
Subject To
 c1: x - y <= 1
End
)",
     R"(NAME UNBND
OBJSENSE MAX
ROWS
 N z
 L c1
COLUMNS
 x z 1 c1 1
 y z 1 c1 -1
RHS
 RHS c1 1
ENDATA
)",
     TExactStatus::Unbounded,
     nullptr,
     {},
     {}},
};

// Must not be given the objective of a case that is not optimal: that pointer is null, and a
// std::string cannot be built from it.
mpq_class Q(const std::string& text) {
  mpq_class value(text, 10);
  value.canonicalize();
  return value;
}

// Returns void because the ASSERT macros leave the function with a plain return. A failed one ends
// the check of this format, and the caller goes on with the next.
void CheckCase(const TTextbookCase& c, const TGeneralProblem& problem) {
  const TStandardForm form = ConvertToStandardForm(problem);
  const TExactAnswer exact = SolveExact(form.problem, nullptr);
  const TOriginalAnswer answer = MapAnswer(problem, form, exact);
  // The fields read further down depend on the status, so a wrong one ends the check here.
  ASSERT_EQ(answer.status, c.status);
  // Runs before the early return, so the certificates of infeasible and unbounded cases are
  // verified too.
  EXPECT_NO_THROW(VerifyOriginalAnswer(problem, answer));
  if (c.status != TExactStatus::Optimal) return;
  EXPECT_EQ(answer.objective, Q(c.objective));
  for (std::size_t j = 0; j < problem.variables.size(); ++j) {
    // Found by name and not by position, because the two formats may list the variables in a
    // different order.
    const auto it = c.x.find(problem.variables[j].name);
    // Guards the dereference in the next line: a variable missing from the table ends the check
    // instead of reading past the map.
    ASSERT_NE(it, c.x.end()) << problem.variables[j].name;
    EXPECT_EQ(answer.x[j], Q(it->second)) << problem.variables[j].name;
  }
  for (std::size_t i = 0; i < problem.rows.size(); ++i) {
    const auto it = c.duals.find(problem.rows[i].name);
    ASSERT_NE(it, c.duals.end()) << problem.rows[i].name;
    EXPECT_EQ(answer.dual[i], Q(it->second)) << problem.rows[i].name;
  }
}

TEST(Textbook, AnswersWorkedByHandInBothFormats) {
  for (const TTextbookCase& c : Cases) {
    // Trace labels last until their block ends, which is why each format has a block of its own:
    // the LP label is gone before MPS is checked.
    SCOPED_TRACE(c.title);
    {
      SCOPED_TRACE("LP");
      CheckCase(c, ReadLpText(c.lp, "case.lp"));
    }
    {
      SCOPED_TRACE("MPS");
      CheckCase(c, ReadMpsText(c.mps, "case.mps"));
    }
  }
}

// The mapped certificates are refused when they are wrong: a dual of the wrong sign, a ray
// that leaves a bound, Farkas multipliers that prove nothing.
TEST(Textbook, CheckRefusesWrongCertificates) {
  const TGeneralProblem diet = ReadLpText(Cases[1].lp, "diet.lp");
  const TStandardForm form = ConvertToStandardForm(diet);
  TOriginalAnswer answer = MapAnswer(diet, form, SolveExact(form.problem, nullptr));
  // Row a is a >= row of a minimisation, where a dual must not be negative; 3/2 becomes -3/2.
  answer.dual[0] = -answer.dual[0];
  EXPECT_THROW(VerifyOriginalAnswer(diet, answer), ECertificateRejected);
  // Puts the right dual back, so that the changed x is the one error left for the next check.
  answer.dual[0] = -answer.dual[0];
  // The point (4, 1) still satisfies both rows, with 5 >= 4 and 7 >= 6, but costs 11 instead of 9,
  // so feasibility alone would not reveal it.
  answer.x[0] += 1;
  EXPECT_THROW(VerifyOriginalAnswer(diet, answer), ECertificateRejected);

  const TGeneralProblem empty = ReadLpText(Cases[5].lp, "empty.lp");
  const TStandardForm emptyForm = ConvertToStandardForm(empty);
  TOriginalAnswer farkas = MapAnswer(empty, emptyForm, SolveExact(emptyForm.problem, nullptr));
  // The contradiction needs both rows: without x + y >= 3, the remaining x + y <= 1 can be
  // satisfied.
  farkas.farkas[1] = 0;
  EXPECT_THROW(VerifyOriginalAnswer(empty, farkas), ECertificateRejected);

  const TGeneralProblem unbounded = ReadLpText(Cases[7].lp, "unbounded.lp");
  const TStandardForm rayForm = ConvertToStandardForm(unbounded);
  TOriginalAnswer ray = MapAnswer(unbounded, rayForm, SolveExact(rayForm.problem, nullptr));
  // The direction (-1, 0) keeps to c1, since -1 - 0 is not above 0, but it takes x below its lower
  // bound of 0 and lowers the objective that is to be maximised.
  ray.ray[0] = -1;
  ray.ray[1] = 0;
  EXPECT_THROW(VerifyOriginalAnswer(unbounded, ray), ECertificateRejected);
}

}  // namespace

namespace {

// The float map on the optimal bases of two textbook problems (their basic columns are those
// with values above 0): values, activities and duals as written, and the lines that show them.
TEST(Textbook, FloatAnswerInTheTermsAsWritten) {
  // "%.6Lg" expects a long double and drops trailing zeros, so 40 prints as "40" and 3/2 as "1.5".
  const auto format = [](long double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6Lg", value);
    return std::string(text);
  };
  const TGeneralProblem mix = ReadLpText(Cases[0].lp, "mix.lp");
  const TStandardForm form = ConvertToStandardForm(mix);
  const TExactAnswer exact = SolveExact(form.problem, nullptr);
  std::vector<long double> columns;
  std::vector<int> basis;
  for (std::size_t k = 0; k < exact.x.size(); ++k) {
    columns.push_back(DecimalToLongDouble(exact.x[k]));
    // Works because no basic column is 0 at this optimum: x = 2, y = 6 and plant1's slack 4 - 2 =
    // 2 make three columns for three rows. A degenerate problem would yield too short a basis.
    if (exact.x[k] > 0) basis.push_back(static_cast<int>(k));
  }
  const TFloatOriginal answer =
      MapFloatAnswer(mix, form, TExactStatus::Optimal, columns, basis, {0, 1, 2});
  // Rows show the activity first and the dual second: plant1 uses 2 of its 4, so its dual is 0.
  EXPECT_EQ(OriginalAnswerLines(mix, answer, format),
            (std::vector<std::string>{"Lösung des Problems wie geschrieben:",
                                      "Zielfunktion profit (Maximum): 40", "Variablen:", "  x = 2",
                                      "  y = 6", "Zeilen (Aktivität, Dualwert):", "  plant1: 2  0",
                                      "  plant2: 12  1.5", "  plant3: 18  1"}));
  // Setting the status is enough here, as the sentence needs no values; "nach oben" follows from
  // mix being a maximisation.
  TFloatOriginal unbounded;
  unbounded.status = TExactStatus::Unbounded;
  EXPECT_EQ(OriginalAnswerLines(mix, unbounded, format)[1],
            "Die Zielfunktion profit ist nach oben unbeschränkt (Maximierung).");
}

}  // namespace
