// The basis inverse: formed afresh by Gauss-Jordan elimination, or carried forward by one pivot.

#include <cmath>
#include <utility>

#include "platform/fp_check.h"
#include "solver/simplex_solver.h"

void InvertBasis(const TMatrix& A, TCount m, TIndexList basisList, TInverse& Binv) {
  TInverse W;
  for (int i = 1; i <= m; ++i) {
    for (int j = 1; j <= m; ++j) {
      W(j, i) = A(j, basisList(i));
      Binv(j, i) = i == j ? 1.0L : 0.0L;
    }
  }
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
    for (int c = k + 1; c <= m; ++c) W(k, c) = W(k, c) / v;
    for (int c = 1; c <= m; ++c) Binv(k, c) = Binv(k, c) / v;
    CheckFp();
    for (int i = 1; i <= m; ++i) {
      if (i == k) continue;
      const TReal f = W(i, k);
      for (int c = k + 1; c <= m; ++c) W(i, c) = W(i, c) - f * W(k, c);
      for (int c = 1; c <= m; ++c) Binv(i, c) = Binv(i, c) - f * Binv(k, c);
      CheckFp();
    }
  }
}

void UpdateInverse(TInverse& Binv, TCount m, TCount r, TRowVector y) {
  const TReal pivot = y(r);
  for (int c = 1; c <= m; ++c) Binv(r, c) = Binv(r, c) / pivot;
  CheckFp();
  for (int i = 1; i <= m; ++i) {
    if (i == r) continue;
    const TReal f = y(i);
    for (int c = 1; c <= m; ++c) Binv(i, c) = Binv(i, c) - f * Binv(r, c);
    CheckFp();
  }
}
