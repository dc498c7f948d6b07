#include "platform/dense_solve.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using TMatrix = std::vector<std::vector<long double>>;

struct TDenseCase {
  std::string name;
  TMatrix augmented;  // [G | right-hand sides]
  std::size_t k;
  bool solvable;
  TMatrix expected;  // one solution per right-hand side
};

// Systems whose elimination is exact in binary, so the solutions are compared exactly: a row
// exchange by partial pivoting, two right-hand sides, more equations than unknowns (the rows
// left after the pivots are ignored), a zero factor skipped, and singular systems.
TEST(DenseSolveTest, SolvesByPartialPivotingOrRefusesASingularSystem) {
  const std::vector<TDenseCase> cases = {
      {"row_exchange", {{2, 1, 3}, {4, 3, 7}}, 2, true, {{1, 1}}},
      {"two_right_hand_sides", {{1, 0, 2, 5}, {0, 4, 8, -4}}, 2, true, {{2, 2}, {5, -1}}},
      {"more_rows_than_unknowns", {{1, 1, 3}, {2, 0, 2}, {1, 1, 3}}, 2, true, {{1, 2}}},
      {"zero_factor", {{2, 0, 0, 2}, {0, 1, 0, 3}, {0, 0, 4, 8}}, 3, true, {{1, 3, 2}}},
      {"singular", {{1, 2, 3}, {2, 4, 6}}, 2, false, {}},
      {"zero_column", {{0, 1, 1}, {0, 2, 2}}, 2, false, {}},
      {"fewer_rows_than_unknowns", {{1, 1, 1}}, 2, false, {}},
  };
  for (const TDenseCase& c : cases) {
    SCOPED_TRACE(c.name);
    TMatrix x;
    ASSERT_EQ(SolveDense(c.augmented, c.k, x), c.solvable);
    if (c.solvable) {
      EXPECT_EQ(x, c.expected);
    }
  }
}

// The transposed solve answers M^T.x = r, the same as the plain solve on the transpose written
// out, bit for bit (here with a pivot that rounds).
TEST(DenseSolveTest, TransposedSolveMatchesTheTransposeWrittenOut) {
  const TMatrix m = {{3, 1, 2}, {7, 5, 1}, {1, 9, 4}};
  const std::vector<long double> r = {1, 2, 3};
  std::vector<long double> x;
  ASSERT_TRUE(SolveDenseTransposed(m, r, x));
  TMatrix transposed(3, std::vector<long double>(4));
  for (std::size_t i = 0; i < 3; ++i) {
    for (std::size_t j = 0; j < 3; ++j) transposed[i][j] = m[j][i];
    transposed[i][3] = r[i];
  }
  TMatrix plain;
  ASSERT_TRUE(SolveDense(transposed, 3, plain));
  EXPECT_EQ(x, plain[0]);
  for (std::size_t j = 0; j < 3; ++j) {
    long double sum = 0;
    for (std::size_t i = 0; i < 3; ++i) sum += m[i][j] * x[i];
    EXPECT_NEAR(static_cast<double>(sum - r[j]), 0.0, 1e-15);
  }
  std::vector<long double> empty;
  EXPECT_TRUE(SolveDenseTransposed({}, {}, empty));
  EXPECT_TRUE(empty.empty());
  EXPECT_FALSE(SolveDenseTransposed({{1, 2}, {2, 4}}, {1, 1}, x));
}

}  // namespace
