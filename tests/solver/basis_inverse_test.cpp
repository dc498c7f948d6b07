// Forming the basis inverse afresh (Gauss-Jordan with partial pivoting) and carrying it
// forward by one pivot.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/fp_check.h"
#include "solver/simplex_solver.h"

namespace {

// max |(B * Binv - I)(i, j)| over the leading m x m block, B formed from basisList.
TReal Residual(const TMatrix& A, int m, const TIndexList& basisList, const TInverse& Binv) {
  TReal worst = 0;
  for (int i = 1; i <= m; ++i) {
    for (int j = 1; j <= m; ++j) {
      TReal sum = 0;
      for (int k = 1; k <= m; ++k) sum += A(i, basisList(k)) * Binv(k, j);
      worst = std::max(worst, std::fabs(sum - (i == j ? 1.0L : 0.0L)));
    }
  }
  return worst;
}

void FillRandom(TMatrix& A, int rows, int cols, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_int_distribution<int> digit(-9, 9);
  for (int i = 1; i <= rows; ++i) {
    for (int j = 1; j <= cols; ++j) A(i, j) = digit(gen) / 7.0L;
  }
}

TIndexList List(std::initializer_list<int> columns) {
  TIndexList list;
  int k = 0;
  for (const int col : columns) list(++k) = static_cast<std::uint8_t>(col);
  return list;
}

struct InvertCase {
  const char* name;
  int m;
  std::vector<std::vector<TReal>> B;  // rows of the basis matrix, columns 1..m of A
  std::vector<std::vector<TReal>> expected;
};
void PrintTo(const InvertCase& row, std::ostream* os) { *os << row.name; }

class InvertBasisTest : public ::testing::TestWithParam<InvertCase> {};

TEST_P(InvertBasisTest, GivesTheExactInverseInBasisPositionOrder) {
  const InvertCase& row = GetParam();
  TMatrix A;
  for (int i = 1; i <= row.m; ++i) {
    for (int j = 1; j <= row.m; ++j) A(i, j) = row.B[i - 1][j - 1];
  }
  TIndexList basisList;
  for (int k = 1; k <= row.m; ++k) basisList(k) = static_cast<std::uint8_t>(k);
  TInverse Binv;
  Binv.Fill(7);
  ClearFpFlags();
  InvertBasis(A, static_cast<TCount>(row.m), basisList, Binv);
  for (int i = 1; i <= row.m; ++i) {
    for (int j = 1; j <= row.m; ++j) {
      EXPECT_EQ(Binv(i, j), row.expected[i - 1][j - 1]) << "at (" << i << ", " << j << ")";
    }
  }
  // Only the leading m x m block is written.
  EXPECT_EQ(Binv(row.m + 1, 1), 7);
  EXPECT_EQ(Binv(1, row.m + 1), 7);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InvertBasisTest,
    ::testing::Values(InvertCase{"one_by_one", 1, {{4}}, {{0.25}}},
                      // Largest magnitude below the diagonal: rows 1 and 2 are exchanged.
                      InvertCase{"row_exchange", 2, {{1, 1}, {2, 0}}, {{0, 0.5}, {1, -0.5}}},
                      // 2 and -2 tie: the top row stays the pivot row, so the arithmetic is exact.
                      InvertCase{
                          "tie_keeps_top_row", 2, {{2, 1}, {-2, 1}}, {{0.25, -0.25}, {0.5, 0.5}}},
                      // A pivot of magnitude just above Eps is accepted and divided by.
                      InvertCase{"tiny_pivot_accepted", 1, {{2E-11L}}, {{1 / 2E-11L}}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(InvertBasisTest, PermutedUnitColumnsGiveTheTranspose) {
  TMatrix A;
  for (int k = 1; k <= 3; ++k) A(k, k) = 1;
  const TIndexList basisList = List({3, 1, 2});
  TInverse Binv;
  InvertBasis(A, 3, basisList, Binv);
  // Row k of Binv is the unit row of the equation where column basisList(k) has its 1.
  for (int k = 1; k <= 3; ++k) {
    for (int j = 1; j <= 3; ++j) {
      EXPECT_EQ(Binv(k, j), j == basisList(k) ? 1 : 0) << k << ", " << j;
    }
  }
}

TEST(InvertBasisTest, SkipsASingularColumnAndCarriesOn) {
  // The basis names column 1 twice: after the first column is eliminated the second has no
  // candidate left, and the third column is still normalised and eliminated.
  TMatrix A;
  A(1, 1) = 1;
  A(2, 1) = 2;
  A(3, 3) = 4;
  TInverse Binv;
  ClearFpFlags();
  EXPECT_FALSE(InvertBasis(A, 3, List({1, 1, 3}), Binv));  // reported as no inverse
  EXPECT_EQ(Binv(1, 2), 0.5L);  // rows 1 and 2 exchanged, row 1 normalised by 2
  EXPECT_EQ(Binv(2, 1), 1);
  EXPECT_EQ(Binv(2, 2), -0.5L);
  EXPECT_EQ(Binv(3, 3), 0.25L);
  EXPECT_EQ(Binv(3, 1), 0);
  // A pivot of magnitude 0 or exactly Eps is not divided by.
  for (const TReal pivot : {0.0L, Eps, -Eps}) {
    SCOPED_TRACE(static_cast<double>(pivot));
    TMatrix D;
    D(1, 1) = 1;
    D(2, 2) = pivot;
    EXPECT_FALSE(InvertBasis(D, 2, List({1, 2}), Binv));
    EXPECT_EQ(Binv(2, 2), 1);
  }
}

TEST(InvertBasisTest, InvertsAFullSizeBasis) {
  TMatrix A;
  FillRandom(A, MaxRows, MaxCols, 42);
  TIndexList basisList;
  for (int k = 1; k <= MaxRows; ++k) basisList(k) = static_cast<std::uint8_t>(2 * k);
  TInverse Binv;
  ClearFpFlags();
  InvertBasis(A, MaxRows, basisList, Binv);
  EXPECT_LT(Residual(A, MaxRows, basisList, Binv), 1E-12L);
  EXPECT_NE(Binv(MaxRows, MaxRows), 0);
}

TEST(UpdateInverseTest, AgreesWithAFreshInversion) {
  constexpr int m = 6;
  TMatrix A;
  FillRandom(A, m, 12, 7);
  TIndexList basisList = List({1, 2, 3, 4, 5, 6});
  TInverse Binv;
  ClearFpFlags();
  InvertBasis(A, m, basisList, Binv);
  // The first and the last row as pivot row, and pivots of both signs.
  const struct {
    int r;
    int q;
  } pivots[] = {{1, 7}, {6, 8}, {3, 9}, {6, 10}, {1, 11}, {4, 12}};
  bool negativePivot = false;
  for (const auto& pivot : pivots) {
    SCOPED_TRACE(pivot.r);
    TRowVector y;
    for (int i = 1; i <= m; ++i) {
      for (int j = 1; j <= m; ++j) y(i) = Binv(i, j) * A(j, pivot.q) + y(i);
    }
    ASSERT_GT(std::fabs(y(pivot.r)), Eps);
    negativePivot = negativePivot || y(pivot.r) < 0;
    const TRowVector yBefore = y;
    UpdateInverse(Binv, m, static_cast<TCount>(pivot.r), y);
    EXPECT_TRUE(y == yBefore) << "y is taken by value";
    basisList(pivot.r) = static_cast<std::uint8_t>(pivot.q);
    TInverse fresh;
    InvertBasis(A, m, basisList, fresh);
    for (int i = 1; i <= m; ++i) {
      for (int j = 1; j <= m; ++j) EXPECT_LT(std::fabs(Binv(i, j) - fresh(i, j)), 1E-14L);
    }
    EXPECT_LT(Residual(A, m, basisList, Binv), 1E-14L);
  }
  EXPECT_TRUE(negativePivot);
}

TEST(UpdateInverseTest, LeavesRowsWithZeroEntryUnchanged) {
  TInverse Binv;
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) Binv(i, j) = i + j / 3.0L;
  }
  const TInverse before = Binv;
  TRowVector y;
  y(1) = 0;
  y(2) = -4;
  y(3) = 1;
  ClearFpFlags();
  UpdateInverse(Binv, 3, 2, y);
  for (int j = 1; j <= 3; ++j) {
    EXPECT_EQ(Binv(1, j), before(1, j));
    EXPECT_EQ(Binv(2, j), before(2, j) / -4);
    EXPECT_EQ(Binv(3, j), before(3, j) - Binv(2, j));
  }
}

// The routines skip exact zeros (a zero multiplier, a zero pivot-row entry). The plain loops of
// the method, without any skipping, are the reference: every entry must come out equal (a zero
// may differ in its sign only), and every sum over the inverse that starts from +0, as xB, pi
// and y do, must come out with the same bits, signed zeros included.
// skipZeros: skip the exact zeros as the routines do (a zero multiplier, a zero pivot-row entry).
void InvertBasisReference(const TMatrix& A, int m, const TIndexList& basisList, TInverse& Binv,
                          bool skipZeros) {
  TInverse W;
  for (int i = 1; i <= m; ++i) {
    for (int j = 1; j <= m; ++j) {
      W(j, i) = A(j, basisList(i));
      Binv(j, i) = i == j ? 1.0L : 0.0L;
    }
  }
  for (int k = 1; k <= m; ++k) {
    int p = k;
    TReal best = 0;
    for (int r = k; r <= m; ++r) {
      if (std::fabs(W(r, k)) > best) {
        best = std::fabs(W(r, k));
        p = r;
      }
    }
    for (int c = k; c <= m && p != k; ++c) std::swap(W(k, c), W(p, c));
    for (int c = 1; c <= m && p != k; ++c) std::swap(Binv(k, c), Binv(p, c));
    if (std::fabs(W(k, k)) <= Eps) continue;
    const TReal v = W(k, k);
    for (int c = k + 1; c <= m; ++c) {
      if (!skipZeros || W(k, c) != 0) W(k, c) = W(k, c) / v;
    }
    for (int c = 1; c <= m; ++c) {
      if (!skipZeros || Binv(k, c) != 0) Binv(k, c) = Binv(k, c) / v;
    }
    for (int i = 1; i <= m; ++i) {
      const TReal f = W(i, k);
      if (i == k || (skipZeros && f == 0)) continue;
      for (int c = k + 1; c <= m; ++c) {
        if (!skipZeros || W(k, c) != 0) W(i, c) = W(i, c) - f * W(k, c);
      }
      for (int c = 1; c <= m; ++c) {
        if (!skipZeros || Binv(k, c) != 0) Binv(i, c) = Binv(i, c) - f * Binv(k, c);
      }
    }
  }
}

void UpdateInverseFullLoops(TInverse& Binv, int m, int r, const TRowVector& y) {
  for (int c = 1; c <= m; ++c) Binv(r, c) = Binv(r, c) / y(r);
  for (int i = 1; i <= m; ++i) {
    if (i == r) continue;
    for (int c = 1; c <= m; ++c) Binv(i, c) = Binv(i, c) - y(i) * Binv(r, c);
  }
}

// The zero-skipping loops one target row at a time, as the routines were first written: the
// routines, which apply a pivot to several rows in one pass, must give every entry with the
// same bits, the sign of every zero included.
void UpdateInverseRowByRow(TInverse& Binv, int m, int r, const TRowVector& y) {
  for (int c = 1; c <= m; ++c) {
    if (Binv(r, c) != 0) Binv(r, c) = Binv(r, c) / y(r);
  }
  for (int i = 1; i <= m; ++i) {
    if (i == r || y(i) == 0) continue;
    for (int c = 1; c <= m; ++c) {
      if (Binv(r, c) != 0) Binv(i, c) = Binv(i, c) - y(i) * Binv(r, c);
    }
  }
}

void ExpectSameBits(const TInverse& got, const TInverse& want, int m) {
  for (int i = 1; i <= m; ++i) {
    for (int j = 1; j <= m; ++j) {
      ASSERT_EQ(got(i, j), want(i, j)) << "entry (" << i << ", " << j << ")";
      ASSERT_EQ(std::signbit(got(i, j)), std::signbit(want(i, j)))
          << "entry (" << i << ", " << j << ")";
    }
  }
}

// Entries equal (+0 == -0), and Binv.v and v.Binv from +0 identical to the bit.
void ExpectSameInverse(const TInverse& got, const TInverse& want, int m, const TRowVector& v) {
  for (int i = 1; i <= m; ++i) {
    TReal gotRow = 0;
    TReal wantRow = 0;
    TReal gotCol = 0;
    TReal wantCol = 0;
    for (int j = 1; j <= m; ++j) {
      ASSERT_EQ(got(i, j), want(i, j)) << "entry (" << i << ", " << j << ")";
      gotRow = got(i, j) * v(j) + gotRow;
      wantRow = want(i, j) * v(j) + wantRow;
      gotCol = v(j) * got(j, i) + gotCol;
      wantCol = v(j) * want(j, i) + wantCol;
    }
    EXPECT_EQ(gotRow, wantRow);
    EXPECT_EQ(std::signbit(gotRow), std::signbit(wantRow)) << "row " << i;
    EXPECT_EQ(gotCol, wantCol);
    EXPECT_EQ(std::signbit(gotCol), std::signbit(wantCol)) << "column " << i;
  }
}

// Sparse bases with negative pivots, negative zeros among the coefficients and zero entries
// of the vector, from m = 1 to 50, then a chain of pivot updates on each.
TEST(BasisInverseTest, SkippingZerosMatchesThePlainLoopsExactly) {
  int signsDiffered = 0;
  for (const int m : {1, 2, 3, 7, 20, 50}) {
    SCOPED_TRACE("m = " + std::to_string(m));
    std::mt19937 gen(static_cast<unsigned>(m));
    std::uniform_int_distribution<int> digit(-9, 9);
    std::uniform_int_distribution<int> kind(0, 9);
    TMatrix A;
    for (int i = 1; i <= m; ++i) {
      for (int j = 1; j <= 2 * m; ++j) {
        const int k = kind(gen);
        A(i, j) = k < 5 ? 0.0L : k < 7 ? -0.0L : digit(gen) / 7.0L;
      }
      A(i, i) = digit(gen) <= 0 ? -3 : 3;  // keeps the first basis regular
    }
    TRowVector v;
    for (int j = 1; j <= m; ++j) v(j) = kind(gen) < 3 ? -0.0L : digit(gen) / 3.0L;
    TIndexList basisList;
    for (int k = 1; k <= m; ++k) basisList(k) = static_cast<std::uint8_t>(k);
    TInverse got;
    TInverse want;
    TInverse rowByRow;
    ClearFpFlags();
    InvertBasis(A, static_cast<TCount>(m), basisList, got);
    InvertBasisReference(A, m, basisList, want, false);
    InvertBasisReference(A, m, basisList, rowByRow, true);
    ExpectSameInverse(got, want, m, v);
    ExpectSameBits(got, rowByRow, m);
    for (int q = m + 1; q <= 2 * m; ++q) {
      TRowVector y;
      for (int i = 1; i <= m; ++i) {
        for (int j = 1; j <= m; ++j) y(i) = got(i, j) * A(j, q) + y(i);
      }
      int r = 0;
      for (int i = 1; i <= m; ++i) {
        if (std::fabs(y(i)) > Eps && (r == 0 || std::fabs(y(i)) > std::fabs(y(r)))) r = i;
      }
      if (r == 0) continue;
      UpdateInverse(got, static_cast<TCount>(m), static_cast<TCount>(r), y);
      UpdateInverseFullLoops(want, m, r, y);
      UpdateInverseRowByRow(rowByRow, m, r, y);
      ExpectSameInverse(got, want, m, v);
      ExpectSameBits(got, rowByRow, m);
      basisList(r) = static_cast<std::uint8_t>(q);
    }
    EXPECT_NO_THROW(CheckFp());
    EXPECT_TRUE(InvertBasis(A, static_cast<TCount>(m), basisList, got));
    InvertBasisReference(A, m, basisList, want, false);
    InvertBasisReference(A, m, basisList, rowByRow, true);
    ExpectSameInverse(got, want, m, v);
    ExpectSameBits(got, rowByRow, m);
    // Singular bases: a column named twice skips a pivot, after an odd and an even number of
    // pivots (two pivots may be taken in one pass).
    for (const int twice : {2, 3}) {
      if (twice > m) continue;
      TIndexList singular = basisList;
      singular(twice) = singular(1);
      EXPECT_FALSE(InvertBasis(A, static_cast<TCount>(m), singular, got));
      InvertBasisReference(A, m, singular, rowByRow, true);
      ExpectSameBits(got, rowByRow, m);
    }
    for (int i = 1; i <= m; ++i) {
      for (int j = 1; j <= m; ++j) {
        if (std::signbit(got(i, j)) != std::signbit(want(i, j))) ++signsDiffered;
      }
    }
  }
  // The case the sums must absorb does occur: zeros whose sign the skipping changed.
  EXPECT_GT(signsDiffered, 0);
}

}  // namespace
