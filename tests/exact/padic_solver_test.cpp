// p-adic lifting against Gaussian elimination in fractions: the same solutions, and the same
// order of rows as fraction-free elimination that takes the first row with a nonzero entry.
#include "exact/padic_solver.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <vector>

namespace {

using TIntegerMatrix = std::vector<std::vector<mpz_class>>;

// Gaussian elimination in fractions, column q at step q in the first unused row whose entry is
// nonzero: that row for each column, and the solution of B.x = rhs (`transposed`: B^T.x = rhs,
// eliminated the same way on B^T). False when B is singular.
bool ReferenceSolve(const TIntegerMatrix& b, const std::vector<mpz_class>& rhs, bool transposed,
                    std::vector<std::size_t>& order, std::vector<mpq_class>& x) {
  const std::size_t k = b.size();
  std::vector<std::vector<mpq_class>> rows(k, std::vector<mpq_class>(k + 1));
  for (std::size_t i = 0; i < k; ++i) {
    for (std::size_t j = 0; j < k; ++j) rows[i][j] = transposed ? b[j][i] : b[i][j];
    rows[i][k] = rhs[i];
  }
  order.assign(k, k);
  std::vector<bool> taken(k, false);
  for (std::size_t q = 0; q < k; ++q) {
    for (std::size_t r = 0; r < k && order[q] == k; ++r) {
      if (!taken[r] && rows[r][q] != 0) order[q] = r;
    }
    if (order[q] == k) return false;
    taken[order[q]] = true;
    const std::vector<mpq_class>& pivot = rows[order[q]];
    for (std::size_t r = 0; r < k; ++r) {
      if (taken[r] || rows[r][q] == 0) continue;
      const mpq_class factor = rows[r][q] / pivot[q];
      for (std::size_t j = q; j <= k; ++j) rows[r][j] -= factor * pivot[j];
    }
  }
  x.assign(k, 0);
  for (std::size_t q = k; q-- > 0;) {
    const std::vector<mpq_class>& row = rows[order[q]];
    mpq_class value = row[k];
    for (std::size_t j = q + 1; j < k; ++j) value -= row[j] * x[j];
    x[q] = value / row[q];
  }
  return true;
}

std::vector<std::string> Texts(const std::vector<mpz_class>& numerators, const mpz_class& d) {
  std::vector<std::string> texts;
  for (const mpz_class& n : numerators) {
    mpq_class value(n, d);
    value.canonicalize();
    texts.push_back(value.get_str());
  }
  return texts;
}

std::vector<std::string> Texts(const std::vector<mpq_class>& values) {
  std::vector<std::string> texts;
  for (const mpq_class& value : values) texts.push_back(value.get_str());
  return texts;
}

// Factors b and solves both systems, each against the reference.
void ExpectReferenceAnswers(const TIntegerMatrix& b, const std::vector<mpz_class>& rhs) {
  TPadicSolver solver;
  ASSERT_TRUE(solver.Factor(b));
  std::vector<std::size_t> order;
  std::vector<mpq_class> expected;
  for (const bool transposed : {false, true}) {
    SCOPED_TRACE(transposed ? "B^T" : "B");
    ASSERT_TRUE(ReferenceSolve(b, rhs, transposed, order, expected));
    if (!transposed) {
      EXPECT_EQ(solver.RowOfColumn(), order);
    }
    std::vector<mpz_class> x;
    mpz_class d;
    ASSERT_TRUE(solver.Solve(rhs, transposed, x, d));
    EXPECT_GT(d, 0);
    EXPECT_EQ(Texts(x, d), Texts(expected));
  }
}

// Dense random systems up to the largest basis, with entries of a few bits (the 128-bit
// residuals) and far beyond 64 bits (GMP's), right-hand sides likewise: the bounds let every
// reconstruction succeed, the result is the fractions' own.
TEST(PadicSolverTest, SolvesAsEliminationInFractions) {
  std::mt19937_64 random(20261218);
  gmp_randclass bits(gmp_randinit_default);
  bits.seed(20261218);
  struct Size {
    std::size_t k;
    unsigned long entryBits;
    unsigned long rhsBits;
  };
  for (const Size size : {Size{1, 4, 4}, Size{2, 3, 90}, Size{7, 61, 61}, Size{12, 100, 5},
                          Size{30, 3, 3}, Size{50, 4, 4}, Size{20, 40, 200}}) {
    SCOPED_TRACE(std::to_string(size.k) + " x " + std::to_string(size.k) + ", " +
                 std::to_string(size.entryBits) + " bits");
    TIntegerMatrix b(size.k, std::vector<mpz_class>(size.k));
    std::vector<mpz_class> rhs(size.k);
    const auto draw = [&](unsigned long width) {
      mpz_class value = bits.get_z_bits(width);
      if (random() % 2 == 0) value = -value;
      return value;
    };
    std::vector<std::size_t> order;
    std::vector<mpq_class> x;
    do {
      for (std::vector<mpz_class>& row : b) {
        for (mpz_class& entry : row)
          entry = random() % 4 == 0 ? mpz_class(0) : draw(size.entryBits);
      }
      for (mpz_class& value : rhs) value = draw(size.rhsBits);
    } while (!ReferenceSolve(b, rhs, false, order, x));
    ExpectReferenceAnswers(b, rhs);
  }
}

// Entries that are 0 modulo the prime only: a row is taken where the elimination in fractions
// takes it, or the factor is refused (and the caller eliminates on integers); a basis singular
// modulo the prime has no factor. Cancellations to an exact 0 keep the factor.
TEST(PadicSolverTest, ZerosModuloThePrimeAreNotTakenForZeros) {
  const mpz_class p(static_cast<unsigned long>(PadicPrime));
  enum class Factor { No, Either, Yes };
  struct Case {
    const char* name;
    TIntegerMatrix b;
    Factor factor;
  };
  const std::vector<Case> cases{
      {"p alone", {{p}}, Factor::No},
      {"determinant p", {{1, 1}, {1, p + 1}}, Factor::No},
      // Column 2 goes to row 2 (its entry p there is not 0), not to row 3.
      {"p decides the order", {{1, 0, 0}, {1, p, 1}, {0, 1, 0}}, Factor::Either},
      {"2p decides the order", {{1, 0, 0}, {1, -2 * p, 1}, {0, 1, 0}}, Factor::Either},
      {"p by cancellation decides the order",
       {{1, 1, 0}, {1, p + 1, 1}, {0, 1, 0}},
       Factor::Either},
      // Row 2's 0 in column 2 becomes -p by the first step.
      {"p filled in decides the order", {{1, p, 0}, {1, 0, 1}, {0, 1, 0}}, Factor::Either},
      {"p after the pivot", {{1, 0, 0}, {0, 1, 0}, {1, p, 1}}, Factor::Yes},
      {"a cancellation", {{1, 1, 0}, {1, 1, 1}, {0, 1, 0}}, Factor::Yes},
      {"a cancellation of multiples of p", {{1, p, 0}, {1, p, 1}, {0, 1, 0}}, Factor::Yes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPadicSolver solver;
    const bool factored = solver.Factor(c.b);
    if (c.factor != Factor::Either) {
      EXPECT_EQ(factored, c.factor == Factor::Yes);
    }
    if (factored) ExpectReferenceAnswers(c.b, std::vector<mpz_class>(c.b.size(), 1));
  }
}

}  // namespace

// A system without equations (a problem whose equations were all dropped, or that has none) has
// nothing to lift: it is refused, and the elimination answers it.
TEST(PadicSolverTest, RefusesAnEmptySystem) {
  TPadicSolver solver;
  EXPECT_FALSE(solver.Factor({}));
  std::vector<mpz_class> x;
  mpz_class d;
  EXPECT_FALSE(solver.Solve({}, false, x, d));
}
