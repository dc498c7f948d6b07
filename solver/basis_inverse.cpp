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
#include <cstddef>
#include <utility>

#include "platform/errors.h"
#include "platform/fp_check.h"
#include "solver/simplex_solver.h"

namespace {

// The columns of a pivot row that hold a nonzero entry, in increasing order, as runs of
// adjacent columns [begin, end) (offsets: column c is c - 1). Each column was reached through
// a checked access when it was listed, so the row operations that follow index plain row
// pointers with them and run through each run as one plain loop.
struct TNonzeroRuns {
  std::array<int, MaxRows> begin;
  std::array<int, MaxRows> end;
  int count = 0;

  void Add(int column) {
    const int offset = column - 1;
    if (count > 0 && end[static_cast<std::size_t>(count - 1)] == offset) {
      ++end[static_cast<std::size_t>(count - 1)];
      return;
    }
    begin[static_cast<std::size_t>(count)] = offset;
    end[static_cast<std::size_t>(count)] = offset + 1;
    ++count;
  }
};

// target := target - f * pivotRow over the listed columns, in increasing column order.
void SubtractMultiple(TReal* target, TReal f, const TReal* pivotRow, const TNonzeroRuns& runs) {
  for (int r = 0; r < runs.count; ++r) {
    const int last = runs.end[static_cast<std::size_t>(r)];
    for (int c = runs.begin[static_cast<std::size_t>(r)]; c < last; ++c) {
      const auto at = static_cast<std::size_t>(c);
      target[at] = target[at] - f * pivotRow[at];
    }
  }
}

// The working copy of the basis columns. Only rows and columns 1..m are used, and every one
// of those is written before it is read, so the storage is not cleared first.
class TWorkMatrix {
 public:
  TReal& operator()(int i, int j) {
    return cells_[static_cast<std::size_t>(i - 1) * MaxRows + static_cast<std::size_t>(j - 1)];
  }

 private:
  std::array<TReal, static_cast<std::size_t>(MaxRows) * MaxRows> cells_;
};

}  // namespace

void InvertBasis(const TMatrix& A, TCount m, TIndexList basisList, TInverse& Binv) {
  if (m > MaxRows) RaiseRangeError();
  TWorkMatrix W;
  for (int i = 1; i <= m; ++i) {
    for (int j = 1; j <= m; ++j) {
      W(j, i) = A(j, basisList(i));
      Binv(j, i) = i == j ? 1.0L : 0.0L;
    }
  }
  TNonzeroRuns wRow;
  TNonzeroRuns binvRow;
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
      wRow.Add(c);
    }
    binvRow.count = 0;
    for (int c = 1; c <= m; ++c) {
      if (Binv(k, c) == 0) continue;
      Binv(k, c) = Binv(k, c) / v;
      binvRow.Add(c);
    }
    CheckFp();
    const TReal* const wk = &W(k, 1);
    const TReal* const binvk = &Binv(k, 1);
    for (int i = 1; i <= m; ++i) {
      const TReal f = W(i, k);
      if (i == k || f == 0) continue;
      SubtractMultiple(&W(i, 1), f, wk, wRow);
      SubtractMultiple(&Binv(i, 1), f, binvk, binvRow);
      CheckFp();
    }
  }
}

void UpdateInverse(TInverse& Binv, TCount m, TCount r, TRowVector y) {
  const TReal pivot = y(r);
  TNonzeroRuns pivotRow;
  for (int c = 1; c <= m; ++c) {
    if (Binv(r, c) == 0) continue;
    Binv(r, c) = Binv(r, c) / pivot;
    pivotRow.Add(c);
  }
  CheckFp();
  const TReal* const binvr = &Binv(r, 1);
  for (int i = 1; i <= m; ++i) {
    const TReal f = y(i);
    if (i == r || f == 0) continue;
    SubtractMultiple(&Binv(i, 1), f, binvr, pivotRow);
    CheckFp();
  }
}
