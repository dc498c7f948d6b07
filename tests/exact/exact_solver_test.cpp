// The exact finder and its verifier on small problems worked out by hand in fractions.
#include "exact/exact_solver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "exact/certificate_check.h"
#include "exact/exact_problem.h"
#include "exact/padic_solver.h"
#include "tests/support/test_support.h"

namespace {

TExactProblem ReadText(const std::string& text) {
  const TTempDir dir;
  WriteBytes(dir.File("p.txt"), text);
  return ReadExactProblem(dir.File("p.txt"));
}

std::vector<std::string> Texts(const std::vector<mpq_class>& values) {
  std::vector<std::string> texts;
  for (const mpq_class& value : values) texts.push_back(value.get_str());
  return texts;
}

using TTexts = std::vector<std::string>;

struct HandCase {
  const char* name;
  const char* problem;
  TExactStatus status;
  const char* objective;  // optimal only
  TTexts x;               // optimal: the optimum; unbounded: the feasible point
  TTexts y;               // optimal: duals; infeasible: Farkas vector
  TTexts ray;
  std::optional<TFloatBasis> start;  // a float basis to start from
};

void PrintTo(const HandCase& row, std::ostream* os) { *os << row.name; }

class ExactHandTest : public ::testing::TestWithParam<HandCase> {};

TEST_P(ExactHandTest, FindsTheHandWorkedAnswerAndItsCertificateHolds) {
  const HandCase& row = GetParam();
  const TExactProblem problem = ReadText(row.problem);

  const TExactAnswer answer = SolveExact(problem, row.start ? &*row.start : nullptr);

  ASSERT_EQ(answer.status, row.status);
  if (row.status == TExactStatus::Optimal) {
    EXPECT_EQ(answer.objective.get_str(), row.objective);
  }
  EXPECT_EQ(Texts(answer.x), row.x);
  EXPECT_EQ(Texts(answer.y), row.y);
  EXPECT_EQ(Texts(answer.ray), row.ray);
  EXPECT_NO_THROW(VerifyCertificate(problem, answer));
}

constexpr auto Optimal = TExactStatus::Optimal;
constexpr auto Infeasible = TExactStatus::Infeasible;
constexpr auto Unbounded = TExactStatus::Unbounded;

INSTANTIATE_TEST_SUITE_P(
    Table, ExactHandTest,
    ::testing::Values(
        // x2 = 2, x3 = 1 basic; y from y1*2 + y2 = 1 (x2) and y2 = 1 (x3): y = (0, 1),
        // b.y = 3; reduced cost of x1: 1 - y1 = 1.
        HandCase{"example",
                 "2 3\n1 2 0 4\n0 1 1 3\n1 1 1\n",
                 Optimal,
                 "3",
                 {"0", "2", "1"},
                 {"0", "1"},
                 {},
                 std::nullopt},
        // min x1 + x2 with x1 + 2 x2 >= 4, 2 x1 + x2 >= 3: the corner (2/3, 5/3); duals from
        // y1 + 2 y2 = 1, 2 y1 + y2 = 1.
        HandCase{"fraction",
                 "2 4\n1 2 -1 0 4\n2 1 0 -1 3\n1 1 0 0\n",
                 Optimal,
                 "7/3",
                 {"2/3", "5/3", "0", "0"},
                 {"1/3", "1/3"},
                 {},
                 std::nullopt},
        // The decimals are taken as written: 0.1 x1 = 0.3 gives x1 = 3 exactly.
        HandCase{
            "decimals", "1 1\n0.1 0.3\n0.7\n", Optimal, "21/10", {"3"}, {"7"}, {}, std::nullopt},
        // x1 + x2 = 1 and x1 + x2 = 2: y = (-1, 1) gives A^T y = 0 and b.y = 1.
        HandCase{"infeasible",
                 "2 2\n1 1 1\n1 1 2\n0 0\n",
                 Infeasible,
                 "",
                 {},
                 {"-1", "1"},
                 {},
                 std::nullopt},
        // min -x1 with x1 - x2 = 1: from (1, 0) along (1, 1), c.ray = -1.
        HandCase{"unbounded",
                 "1 2\n1 -1 1\n-1 0\n",
                 Unbounded,
                 "",
                 {"1", "0"},
                 {},
                 {"1", "1"},
                 std::nullopt},
        // The third equation is the sum of the others; the float run dropped it: its dual
        // is 0, the others as in the example.
        HandCase{"redundant",
                 "3 3\n1 2 0 4\n0 1 1 3\n1 3 1 7\n1 1 1\n",
                 Optimal,
                 "3",
                 {"0", "2", "1"},
                 {"0", "1", "0"},
                 {},
                 TFloatBasis{{2, 3}, {3}}},
        // -x1 - 2 x2 = -3, min x1 + x2: x2 = 3/2; y from -2 y = 1.
        HandCase{"negative_rhs",
                 "1 2\n-1 -2 -3\n1 1\n",
                 Optimal,
                 "3/2",
                 {"0", "3/2"},
                 {"-1/2"},
                 {},
                 std::nullopt},
        // x1 + x2 = -1 has no solution x >= 0: y = -1.
        HandCase{"negative_rhs_infeasible",
                 "1 2\n1 1 -1\n0 0\n",
                 Infeasible,
                 "",
                 {},
                 {"-1"},
                 {},
                 std::nullopt},
        HandCase{
            "no_equations_bounded", "0 2\n1 2\n", Optimal, "0", {"0", "0"}, {}, {}, std::nullopt},
        HandCase{"no_equations_unbounded",
                 "0 2\n1 -1\n",
                 Unbounded,
                 "",
                 {"0", "0"},
                 {},
                 {"0", "1"},
                 std::nullopt},
        HandCase{
            "no_variables_zero", "2 0\n0\n0\n", Optimal, "0", {}, {"0", "0"}, {}, std::nullopt},
        HandCase{
            "no_variables_infeasible", "1 0\n5\n", Infeasible, "", {}, {"1"}, {}, std::nullopt}),
    [](const auto& row) { return std::string(row.param.name); });

// The float run's final basis, good or bad, never changes the answer; only an exactly optimal
// one gives it without an exchange.
TEST(ExactStartTest, FloatBasisIsConfirmedOrLeftBehind) {
  const TExactProblem problem = ReadText("2 4\n1 2 -1 0 4\n2 1 0 -1 3\n1 1 0 0\n");
  struct Start {
    TFloatBasis basis;
    bool confirmed;
  };
  const std::vector<Start> starts{
      {{{1, 2}, {}}, true},   // the optimum
      {{{2, 1}, {}}, true},   // the same basis in another order
      {{{2, 3}, {}}, false},  // x2 = 3, x3 = 2: feasible, not optimal
      {{{1, 3}, {}}, false},  // x1 = 3/2, x3 = -5/2: not feasible
      {{{3, 3}, {}}, false},  // not a basis
      {{{1}, {}}, false},     // too few columns, no equation dropped
      {{{7, 1}, {}}, false},  // no such column
  };
  for (const Start& start : starts) {
    SCOPED_TRACE(::testing::PrintToString(start.basis.columns));
    const TExactAnswer answer = SolveExact(problem, &start.basis);
    EXPECT_EQ(answer.status, TExactStatus::Optimal);
    EXPECT_EQ(answer.objective.get_str(), "7/3");
    EXPECT_EQ(answer.fromFloatBasis, start.confirmed);
    EXPECT_EQ(answer.exchanges == 0, start.confirmed);
  }
}

// A float basis whose matrix is singular modulo the prime of the lifting, or has a multiple of
// the prime where the order of its rows is decided, is confirmed all the same, with the basis
// in the order the tableau's exchanges give it.
TEST(ExactStartTest, MultiplesOfTheLiftingPrimeChangeNothing) {
  const std::string p = std::to_string(PadicPrime);
  struct Case {
    const char* name;
    std::string problem;
    TFloatBasis start;
  };
  const std::vector<Case> cases{
      // B = (p 0; 0 1), x = (1, 1).
      {"singular", "2 3\n" + p + " 0 1 " + p + "\n0 1 1 1\n1 1 " + p + "\n", {{1, 2}, {}}},
      // B = (1 0 0; 1 p 1; 0 1 0), x = (1, 1, 1): column 2 goes to equation 2, where its entry
      // is p.
      {"order",
       "3 4\n1 0 0 1 1\n1 " + p + " 1 1 " + std::to_string(PadicPrime + 2) + "\n0 1 0 1 1\n2 1 1 " +
           p + "\n",
       {{1, 2, 3}, {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TExactProblem problem = ReadText(c.problem);
    const TExactAnswer answer = SolveExact(problem, &c.start);
    const TExactAnswer reached = SolveExactByTableau(problem, &c.start);
    EXPECT_TRUE(answer.fromFloatBasis);
    EXPECT_TRUE(reached.fromFloatBasis);
    EXPECT_EQ(answer.basis, reached.basis);
    EXPECT_EQ(Texts(answer.x), Texts(reached.x));
    EXPECT_EQ(Texts(answer.y), Texts(reached.y));
    EXPECT_NO_THROW(VerifyCertificate(problem, answer));
  }
}

// A random problem with an optimum: A of small integers (and tenths), some rows sums of others
// (redundant), b = A.x0 for an x0 >= 0 with zeros in it (degenerate vertices), c = A^T.y0 +
// s with s >= 0 and some s_j = 0 (ties among optima).
TExactProblem RandomOptimalProblem(std::mt19937& random) {
  std::uniform_int_distribution<int> small(-3, 3);
  std::uniform_int_distribution<int> coin(0, 2);
  TExactProblem p;
  p.m = std::uniform_int_distribution<int>(1, 6)(random);
  p.n = p.m + std::uniform_int_distribution<int>(0, 5)(random);
  p.A.assign(static_cast<std::size_t>(p.m), std::vector<mpq_class>(static_cast<std::size_t>(p.n)));
  for (std::size_t i = 0; i < p.A.size(); ++i) {
    if (i >= 2 && coin(random) == 0) {
      for (std::size_t j = 0; j < p.A[i].size(); ++j) p.A[i][j] = p.A[i - 1][j] + p.A[i - 2][j];
      continue;
    }
    for (mpq_class& a : p.A[i]) {
      a = coin(random) == 0 ? mpq_class(small(random), 10) : small(random);
      a.canonicalize();
    }
  }
  std::vector<mpq_class> x0(static_cast<std::size_t>(p.n));
  for (mpq_class& x : x0) x = coin(random) == 0 ? 0 : std::abs(small(random));
  p.b.assign(static_cast<std::size_t>(p.m), mpq_class(0));
  for (std::size_t i = 0; i < p.A.size(); ++i) {
    for (std::size_t j = 0; j < x0.size(); ++j) p.b[i] += p.A[i][j] * x0[j];
  }
  std::vector<mpq_class> y0(static_cast<std::size_t>(p.m));
  for (mpq_class& y : y0) y = small(random);
  p.c.assign(static_cast<std::size_t>(p.n), mpq_class(0));
  for (std::size_t j = 0; j < p.c.size(); ++j) {
    p.c[j] = coin(random) == 0 ? 0 : std::abs(small(random));
    for (std::size_t i = 0; i < p.A.size(); ++i) p.c[j] += p.A[i][j] * y0[i];
  }
  return p;
}

// Confirming a final basis gives exactly what the tableau gives when it reaches that basis:
// the same values, duals and objective, the same basic columns, and a certificate that holds;
// a redundant equation keeps its artificial column and its dual 0. Without a start, the basis
// the search proposes is confirmed the same way.
TEST(ExactStartTest, ConfirmedBasisGivesTheTableausAnswer) {
  std::mt19937 random(20261217);
  int confirmed = 0;
  int withDropped = 0;
  for (int trial = 0; trial < 400; ++trial) {
    const TExactProblem problem = RandomOptimalProblem(random);
    SCOPED_TRACE(trial);
    const TExactAnswer reached = SolveExactByTableau(problem, nullptr);
    ASSERT_EQ(reached.status, TExactStatus::Optimal);
    TFloatBasis start;
    for (std::size_t i = 0; i < reached.basis.size(); ++i) {
      if (reached.basis[i] > problem.n) {
        start.dropped.push_back(static_cast<int>(i) + 1);
      } else {
        start.columns.push_back(reached.basis[i]);
      }
    }
    const TExactAnswer answer = SolveExact(problem, &start);
    const TExactAnswer searched = SolveExact(problem, nullptr);
    EXPECT_EQ(Texts(searched.x), Texts(reached.x));
    EXPECT_EQ(Texts(searched.y), Texts(reached.y));
    EXPECT_EQ(searched.basis, reached.basis);
    EXPECT_EQ(searched.exchanges, reached.exchanges);
    EXPECT_FALSE(searched.fromFloatBasis);
    EXPECT_TRUE(answer.fromFloatBasis);
    EXPECT_EQ(answer.exchanges, 0);
    EXPECT_EQ(answer.objective, reached.objective);
    EXPECT_EQ(Texts(answer.x), Texts(reached.x));
    EXPECT_EQ(Texts(answer.y), Texts(reached.y));
    EXPECT_EQ(answer.basis, reached.basis);
    EXPECT_NO_THROW(VerifyCertificate(problem, answer));
    confirmed += answer.fromFloatBasis ? 1 : 0;
    withDropped += start.dropped.empty() ? 0 : 1;
  }
  // The table reached both kinds of basis.
  EXPECT_GT(withDropped, 0);
  EXPECT_GT(confirmed - withDropped, 0);
}

// An empty region: phase 1's final basis of the float run (x1, and the artificial column 4 of
// equation 2 kept at 1) is confirmed as it stands.
TEST(ExactStartTest, InfeasibleFloatBasisIsConfirmed) {
  const TExactProblem problem = ReadText("2 2\n1 1 1\n1 1 2\n0 0\n");
  const TFloatBasis start{{1, 4}, {}};
  const TExactAnswer answer = SolveExact(problem, &start);
  EXPECT_EQ(answer.status, TExactStatus::Infeasible);
  EXPECT_TRUE(answer.fromFloatBasis);
  EXPECT_NO_THROW(VerifyCertificate(problem, answer));
}

// A wrong certificate is refused, whichever of its conditions fails.
TEST(CertificateCheckTest, RejectsWrongCertificates) {
  const TExactProblem problem = ReadText("2 4\n1 2 -1 0 4\n2 1 0 -1 3\n1 1 0 0\n");
  const TExactAnswer right = SolveExact(problem, nullptr);
  ASSERT_NO_THROW(VerifyCertificate(problem, right));
  struct Wrong {
    const char* why;
    void (*spoil)(TExactAnswer&);
  };
  const std::vector<Wrong> wrongs{
      {"A.x ist nicht b", [](TExactAnswer& a) { a.x[0] += mpq_class(1, 1000); }},
      {"x ist nicht >= 0",
       [](TExactAnswer& a) {
         a.x = {mpq_class(4), mpq_class(0), mpq_class(0), mpq_class(-5)};
       }},
      {"Zielfunktionswert ist nicht c.x", [](TExactAnswer& a) { a.objective = 2; }},
      {"c - A^T y ist nicht >= 0",
       [](TExactAnswer& a) {
         a.y = {mpq_class(1), mpq_class(0)};
       }},
      {"b.y ist nicht der Zielfunktionswert",
       [](TExactAnswer& a) {
         a.y = {mpq_class(1, 3), mpq_class(1, 4)};
       }},
      {"y hat nicht m Werte", [](TExactAnswer& a) { a.y.pop_back(); }},
      // A Farkas vector for a feasible problem cannot hold.
      {"A^T y ist nicht <= 0",
       [](TExactAnswer& a) {
         a.status = TExactStatus::Infeasible;
         a.y = {mpq_class(1), mpq_class(1)};
       }},
      {"b.y ist nicht > 0",
       [](TExactAnswer& a) {
         a.status = TExactStatus::Infeasible;
         a.y = {mpq_class(0), mpq_class(0)};
       }},
      // Nor a ray for a bounded one.
      {"c.Strahl ist nicht < 0",
       [](TExactAnswer& a) {
         a.status = TExactStatus::Unbounded;
         a.ray = {mpq_class(1), mpq_class(0), mpq_class(1), mpq_class(2)};
       }},
      {"A.Strahl ist nicht 0",
       [](TExactAnswer& a) {
         a.status = TExactStatus::Unbounded;
         a.ray = {mpq_class(-1), mpq_class(0), mpq_class(0), mpq_class(0)};
         a.ray[0] = 1;
       }},
      {"der Strahl ist nicht >= 0",
       [](TExactAnswer& a) {
         a.status = TExactStatus::Unbounded;
         a.ray = {mpq_class(-1), mpq_class(0), mpq_class(-1), mpq_class(-2)};
       }},
  };
  for (const Wrong& wrong : wrongs) {
    TExactAnswer answer = right;
    wrong.spoil(answer);
    EXPECT_THROW_MSG(VerifyCertificate(problem, answer), ECertificateRejected,
                     std::string("Exaktes Zertifikat nicht bestätigt: ") + wrong.why);
  }
}

}  // namespace

namespace {

// The Klee-Minty cube of dimension d and base B with slacks: min -sum B^(d-j) x(j) subject to
// 2 sum over j < i of B^(i-j) x(j) + x(i) + s(i) = B^(2(i-1)); the optimum is -B^(2(d-1)) at
// x(d) = B^(2(d-1)).
mpz_class Power(int base, int exponent) {
  mpz_class value;
  mpz_ui_pow_ui(value.get_mpz_t(), static_cast<unsigned long>(base),
                static_cast<unsigned long>(exponent));
  return value;
}

std::string KleeMinty(int d, int base) {
  std::string text = std::to_string(d) + " " + std::to_string(2 * d) + "\n";
  for (int i = 1; i <= d; ++i) {
    for (int j = 1; j <= 2 * d; ++j) {
      const mpz_class a =
          j < i ? mpz_class(2 * Power(base, i - j)) : (j == i || j == d + i ? 1 : 0);
      text += a.get_str() + " ";
    }
    text += Power(base, 2 * (i - 1)).get_str() + "\n";
  }
  for (int j = 1; j <= 2 * d; ++j) {
    text += (j <= d ? mpz_class(-Power(base, d - j)).get_str() : "0") + (j < 2 * d ? " " : "\n");
  }
  return text;
}

std::string KleeMintyOptimum(int d, int base) {
  return mpz_class(-Power(base, 2 * (d - 1))).get_str();
}

struct HardCase {
  std::string name;
  std::string problem;
  TExactStatus status;
  std::string objective;  // optimal only
};

void PrintTo(const HardCase& row, std::ostream* os) { *os << row.name; }

class ExactHardTest : public ::testing::TestWithParam<HardCase> {};

// Every case cold, then warm from the basis the cold solve ended with (confirmed as it stands
// when it is optimal or shows the region empty), then from bases that are no use: one that is
// not feasible, one with a repeated column, one with columns out of range.
TEST_P(ExactHardTest, AnswersFromAnyStartAndTheCertificateHolds) {
  const HardCase& row = GetParam();
  const TExactProblem problem = ReadText(row.problem);
  const TExactAnswer cold = SolveExact(problem, nullptr);
  ASSERT_EQ(cold.status, row.status);
  if (row.status == TExactStatus::Optimal) {
    EXPECT_EQ(cold.objective.get_str(), row.objective);
  }
  EXPECT_NO_THROW(VerifyCertificate(problem, cold));
  ASSERT_EQ(cold.basis.size(), static_cast<std::size_t>(problem.m));

  std::vector<TFloatBasis> starts{{cold.basis, {}}};
  std::vector<int> reversed(cold.basis.rbegin(), cold.basis.rend());
  starts.push_back({reversed, {}});
  std::vector<int> repeated = cold.basis;
  if (!repeated.empty()) repeated.back() = repeated.front();
  starts.push_back({repeated, {}});
  std::vector<int> allColumns;  // every problem column in turn, most of them dependent
  for (int j = problem.n; j >= 1; --j) allColumns.push_back(j);
  starts.push_back({allColumns, {}});
  starts.push_back({{0, problem.n + problem.m + 1}, {problem.m + 1}});
  for (std::size_t k = 0; k < starts.size(); ++k) {
    SCOPED_TRACE("start " + std::to_string(k));
    const TExactAnswer warm = SolveExact(problem, &starts[k]);
    ASSERT_EQ(warm.status, row.status);
    if (row.status == TExactStatus::Optimal) {
      EXPECT_EQ(warm.objective, cold.objective);
    }
    EXPECT_NO_THROW(VerifyCertificate(problem, warm));
    if (k < 2 && row.status != TExactStatus::Unbounded) {
      EXPECT_TRUE(warm.fromFloatBasis);
      EXPECT_EQ(warm.exchanges, 0);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ExactHardTest,
    ::testing::Values(
        // Built against the largest reduced cost (and slow for the smallest index): 2^d
        // corners on the way.
        HardCase{"klee_minty_3", KleeMinty(3, 2), Optimal, KleeMintyOptimum(3, 2)},
        HardCase{"klee_minty_12", KleeMinty(12, 3), Optimal, KleeMintyOptimum(12, 3)},
        HardCase{"klee_minty_33", KleeMinty(33, 2), Optimal, KleeMintyOptimum(33, 2)},
        // The largest of base 10 whose numbers fit a token of the file (10^62: 63 digits).
        HardCase{"klee_minty_32_base_10", KleeMinty(32, 10), Optimal, KleeMintyOptimum(32, 10)},
        // Beale's example, which cycles under the largest-reduced-cost rule; the optimum -5/4
        // at x4 = x6 = 1, x1 = 3/4.
        HardCase{"beale",
                 "3 7\n1 0 0 0.25 -8 -1 9 0\n0 1 0 0.5 -12 -0.5 3 0\n0 0 1 0 0 1 0 1\n"
                 "0 0 0 -0.75 20 -0.5 6\n",
                 Optimal, "-5/4"},
        // Degenerate: every right-hand side 0 but one, and a row repeated. x3 = x2 - x1 and
        // x4 = x1 + x2 leave x1 + 3 x2 + x5 = 1 with x1 <= x2: the optimum is at x1 = x2 = 1/4.
        HardCase{"degenerate",
                 "4 5\n1 -1 1 0 0 0\n1 1 0 -1 0 0\n1 -1 1 0 0 0\n1 1 1 1 1 1\n-1 -1 0 0 1\n",
                 Optimal, "-1/2"},
        // A tiny coefficient the float search cannot tell from 0: the optimum is 0 at x3 = 0.
        HardCase{"tiny_coefficient", "2 3\n1 0 1.1E-11 0\n0 1 0.5 1\n0 0 -1\n", Optimal, "0"},
        // x = 1 and 1E11 x = 99999999999: empty, though nearly consistent.
        HardCase{"nearly_consistent", "2 1\n1 1\n1E11 99999999999\n0\n", Infeasible, ""},
        // x1 - x2 = 1 and x1 + x3 = 1 - 1E-30: empty by 1E-30.
        HardCase{"empty_by_1e_30", "2 3\n1 -1 0 1\n1 0 1 0.999999999999999999999999999999\n1 1 1\n",
                 Infeasible, ""},
        // x1 - x2 + x3 = 2, -x1 + x2 + x4 = 3, min -x2: along (1, 1, 0, 0) for ever.
        HardCase{"unbounded_with_slacks", "2 4\n1 -1 1 0 2\n-1 1 0 1 3\n0 -1 0 0\n", Unbounded,
                 ""}),
    [](const auto& row) { return row.param.name; });

}  // namespace
