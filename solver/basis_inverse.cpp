// The basis inverse: formed afresh by Gauss-Jordan elimination, or carried forward by one pivot.
//
// Work on exact zeros is skipped: a row whose multiplier is 0 and a column whose pivot-row
// entry is 0 are left as they are, and a zero pivot-row entry is not divided. This is exact:
// every value here is finite (the reader admits only finite numbers and a fault ends the run
// at once) and no divisor is 0, so x - f * 0 = x and 0 / v = 0 in value and raise no flag.
// Only the sign of a zero entry of W or Binv can differ from the full loops (-0 - (-0) gives
// +0 there, -0 here; 0 / v takes the sign of v there). No such sign reaches a result: W's zeros
// meet only comparisons, |.| and products that are again zero; and every use of Binv outside
// this file is a sum that starts from +0 (xB, pi, y), which in round-to-nearest never becomes
// -0 and is not changed by adding a zero of either sign.

#include <array>
#include <cmath>
#include <utility>

#include "platform/fp_check.h"
#include "solver/simplex_solver.h"

namespace {

// The columns of a pivot row that hold a nonzero entry, in increasing order. Each was reached
// through a checked access when it was listed, so the row operations that follow index plain
// row pointers with them (index c - 1 for column c).
struct TNonzeros {
  std::array<int, MaxRows> column{};
  int count = 0;
};

}  // namespace

void InvertBasis(const TMatrix& A, TCount m, TIndexList basisList, TInverse& Binv) {
  TInverse W;
  for (int i = 1; i <= m; ++i) {
    for (int j = 1; j <= m; ++j) {
      W(j, i) = A(j, basisList(i));
      Binv(j, i) = i == j ? 1.0L : 0.0L;
    }
  }
  TNonzeros wRow;
  TNonzeros binvRow;
  for (int k = 1; k <= m; ++k) {
    // Partial pivoting: the first row of largest magnitude among rows k..m.
    int p = k;
    TReal best = 0;
    for (int r = k; r <= m; ++r) {
      if (std::fabs(W(r, k)) > best) {
        best = std::fabs(W(r, k));
        p = r;
      }
    }
    if (p != k) {
      for (int c = k; c <= m; ++c) std::swap(W(k, c), W(p, c));
      for (int c = 1; c <= m; ++c) std::swap(Binv(k, c), Binv(p, c));
    }
    // A column without a usable pivot is skipped; Binv is then not the inverse of B.
    if (std::fabs(W(k, k)) <= Eps) continue;
    const TReal v = W(k, k);
    wRow.count = 0;
    for (int c = k + 1; c <= m; ++c) {
      if (W(k, c) == 0) continue;
      W(k, c) = W(k, c) / v;
      wRow.column[static_cast<std::size_t>(wRow.count++)] = c;
    }
    binvRow.count = 0;
    for (int c = 1; c <= m; ++c) {
      if (Binv(k, c) == 0) continue;
      Binv(k, c) = Binv(k, c) / v;
      binvRow.column[static_cast<std::size_t>(binvRow.count++)] = c;
    }
    CheckFp();
    const TReal* const wk = &W(k, 1);
    const TReal* const binvk = &Binv(k, 1);
    for (int i = 1; i <= m; ++i) {
      const TReal f = W(i, k);
      if (i == k || f == 0) continue;
      TReal* const wi = &W(i, 1);
      TReal* const binvi = &Binv(i, 1);
      for (int t = 0; t < wRow.count; ++t) {
        const auto c = static_cast<std::size_t>(wRow.column[static_cast<std::size_t>(t)] - 1);
        wi[c] = wi[c] - f * wk[c];
      }
      for (int t = 0; t < binvRow.count; ++t) {
        const auto c = static_cast<std::size_t>(binvRow.column[static_cast<std::size_t>(t)] - 1);
        binvi[c] = binvi[c] - f * binvk[c];
      }
      CheckFp();
    }
  }
}

void UpdateInverse(TInverse& Binv, TCount m, TCount r, TRowVector y) {
  const TReal pivot = y(r);
  TNonzeros pivotRow;
  for (int c = 1; c <= m; ++c) {
    if (Binv(r, c) == 0) continue;
    Binv(r, c) = Binv(r, c) / pivot;
    pivotRow.column[static_cast<std::size_t>(pivotRow.count++)] = c;
  }
  CheckFp();
  const TReal* const binvr = &Binv(r, 1);
  for (int i = 1; i <= m; ++i) {
    const TReal f = y(i);
    if (i == r || f == 0) continue;
    TReal* const binvi = &Binv(i, 1);
    for (int t = 0; t < pivotRow.count; ++t) {
      const auto c = static_cast<std::size_t>(pivotRow.column[static_cast<std::size_t>(t)] - 1);
      binvi[c] = binvi[c] - f * binvr[c];
    }
    CheckFp();
  }
}
