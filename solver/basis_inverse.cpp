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
#include <type_traits>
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

// target[t] := target[t] - f[t] * pivotRow for t = 0..Rows-1 over the listed columns, in
// increasing column order: for each target row exactly the operations of one row at a time, the
// rows being independent of each other, but each pivot-row entry loaded once for all of them.
template <int Rows>
void SubtractMultiples(TReal* const* target, const TReal* f, const TReal* pivotRow,
                       const TNonzeroRuns& runs) {
  static_assert(Rows == 1 || Rows == 2 || Rows == 4);
  // Written out row by row, so that the factors stay in registers: one load of the pivot-row
  // entry, then per target row one load, one multiplication, one subtraction and one store.
  TReal* const t0 = target[0];
  TReal* const t1 = target[Rows > 1 ? 1 : 0];
  TReal* const t2 = target[Rows > 2 ? 2 : 0];
  TReal* const t3 = target[Rows > 2 ? 3 : 0];
  const TReal f0 = f[0];
  const TReal f1 = f[Rows > 1 ? 1 : 0];
  const TReal f2 = f[Rows > 2 ? 2 : 0];
  const TReal f3 = f[Rows > 2 ? 3 : 0];
  for (int r = 0; r < runs.count; ++r) {
    const int last = runs.end[static_cast<std::size_t>(r)];
    for (int c = runs.begin[static_cast<std::size_t>(r)]; c < last; ++c) {
      const auto at = static_cast<std::size_t>(c);
      const TReal pivot = pivotRow[at];
      t0[at] = t0[at] - f0 * pivot;
      if constexpr (Rows > 1) t1[at] = t1[at] - f1 * pivot;
      if constexpr (Rows > 2) {
        t2[at] = t2[at] - f2 * pivot;
        t3[at] = t3[at] - f3 * pivot;
      }
    }
  }
}

// The row operations of one pivot on the listed target rows (`count` of them, in increasing
// order), up to four rows a pass over the pivot row: first the rows of `first`, then those of
// `second` (W and Binv), then the fault check. Each entry takes exactly the operation that one
// row at a time gives it. A fault is raised at the end of its pass, before anything reads a
// faulty value, and it is the fault one row at a time would raise: on finite values these
// operations can only overflow (x - inf is -inf, not invalid).
class TRowOperations {
 public:
  void Add(TReal* firstRow, TReal* secondRow, TReal f) {
    first_[count_] = firstRow;
    second_[count_] = secondRow;
    f_[count_] = f;
    ++count_;
  }

  void Apply(const TReal* firstPivot, const TNonzeroRuns& firstRuns, const TReal* secondPivot,
             const TNonzeroRuns& secondRuns) {
    int t = 0;
    for (; t + 4 <= count_; t += 4) {
      Pass<4>(t, firstPivot, firstRuns, secondPivot, secondRuns);
    }
    if (t + 2 <= count_) {
      Pass<2>(t, firstPivot, firstRuns, secondPivot, secondRuns);
      t += 2;
    }
    if (t < count_) Pass<1>(t, firstPivot, firstRuns, secondPivot, secondRuns);
    count_ = 0;
  }

 private:
  template <int Rows>
  void Pass(int t, const TReal* firstPivot, const TNonzeroRuns& firstRuns, const TReal* secondPivot,
            const TNonzeroRuns& secondRuns) {
    const auto at = static_cast<std::size_t>(t);
    if (firstPivot != nullptr) SubtractMultiples<Rows>(&first_[at], &f_[at], firstPivot, firstRuns);
    SubtractMultiples<Rows>(&second_[at], &f_[at], secondPivot, secondRuns);
    CheckFp();
  }

  std::array<TReal*, MaxRows> first_;
  std::array<TReal*, MaxRows> second_;
  std::array<TReal, MaxRows> f_;
  int count_ = 0;
};

// target[t] := (target[t] - f[t] * pivotF) - g[t] * pivotG for t = 0..Rows-1 over the listed
// columns: the operations of two pivots on each entry, in their order, with the entry kept in a
// register between them (x87 registers hold the same 80-bit values as memory), so that it is
// loaded and stored once for both pivots.
template <int Rows>
void SubtractTwoMultiples(TReal* const* target, const TReal* f, const TReal* g, const TReal* pivotF,
                          const TReal* pivotG, const TNonzeroRuns& runs) {
  static_assert(Rows == 1 || Rows == 2);
  TReal* const t0 = target[0];
  TReal* const t1 = target[Rows > 1 ? 1 : 0];
  const TReal f0 = f[0];
  const TReal g0 = g[0];
  const TReal f1 = f[Rows > 1 ? 1 : 0];
  const TReal g1 = g[Rows > 1 ? 1 : 0];
  for (int r = 0; r < runs.count; ++r) {
    const int last = runs.end[static_cast<std::size_t>(r)];
    for (int c = runs.begin[static_cast<std::size_t>(r)]; c < last; ++c) {
      const auto at = static_cast<std::size_t>(c);
      const TReal a = pivotF[at];
      const TReal b = pivotG[at];
      TReal x0 = t0[at];
      x0 = x0 - f0 * a;
      t0[at] = x0 - g0 * b;
      if constexpr (Rows > 1) {
        TReal x1 = t1[at];
        x1 = x1 - f1 * a;
        t1[at] = x1 - g1 * b;
      }
    }
  }
}

// The columns from `first` on (offsets) by the pivot rows they take: those of both runs, of `f`
// only and of `g` only, each in increasing order.
struct TColumnSplit {
  TNonzeroRuns both;
  TNonzeroRuns fOnly;
  TNonzeroRuns gOnly;

  TColumnSplit(const TNonzeroRuns& f, const TNonzeroRuns& g, int first, int m) {
    std::array<unsigned char, MaxRows> in{};
    for (int r = 0; r < f.count; ++r) {
      for (int c = f.begin[static_cast<std::size_t>(r)]; c < f.end[static_cast<std::size_t>(r)];
           ++c) {
        in[static_cast<std::size_t>(c)] |= 1;
      }
    }
    for (int r = 0; r < g.count; ++r) {
      for (int c = g.begin[static_cast<std::size_t>(r)]; c < g.end[static_cast<std::size_t>(r)];
           ++c) {
        in[static_cast<std::size_t>(c)] |= 2;
      }
    }
    for (int c = first; c < m; ++c) {
      switch (in[static_cast<std::size_t>(c)]) {
        case 3:
          both.Add(c + 1);
          break;
        case 1:
          fOnly.Add(c + 1);
          break;
        case 2:
          gOnly.Add(c + 1);
          break;
        default:
          break;
      }
    }
  }
};

// The runs of `runs` without the column at `offset`.
TNonzeroRuns Without(const TNonzeroRuns& runs, int offset) {
  TNonzeroRuns rest;
  for (int r = 0; r < runs.count; ++r) {
    for (int c = runs.begin[static_cast<std::size_t>(r)]; c < runs.end[static_cast<std::size_t>(r)];
         ++c) {
      if (c != offset) rest.Add(c + 1);
    }
  }
  return rest;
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

namespace {

// Partial pivoting for column k: the first row of largest magnitude among rows k..m, exchanged
// with row k in W (columns k..m) and Binv; returns it.
int PivotRow(TWorkMatrix& W, TInverse& Binv, int m, int k) {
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
  return p;
}

// Normalises pivot row k and lists its nonzero entries; false, nothing done, when the pivot is
// not usable (|W(k, k)| <= Eps).
bool Normalise(TWorkMatrix& W, TInverse& Binv, int m, int k, TNonzeroRuns& wRow,
               TNonzeroRuns& binvRow) {
  if (std::fabs(W(k, k)) <= Eps) return false;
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
  return true;
}

}  // namespace

// Two pivots k and k + 1 are carried out in one pass over the other rows where both are usable:
// pivot k's elimination is applied first to column k + 1 only (pivot k + 1's search needs it)
// and to row k + 1 (its normalisation needs it), then the rest of both eliminations go through
// each other row at once, every entry taking pivot k's operation and then pivot k + 1's, as the
// two steps one after the other give them. A row exchange for pivot k + 1 before the rest of
// pivot k's elimination exchanges the rows' multipliers of pivot k with them.
bool InvertBasis(const TMatrix& A, TCount m, TIndexList basisList, TInverse& Binv) {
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
  TNonzeroRuns wRow1;
  TNonzeroRuns binvRow1;
  std::array<TReal, MaxRows> f;  // pivot k's multiplier of each row (offsets)
  std::array<TReal, MaxRows> g;  // pivot k + 1's
  bool complete = true;          // no pivot skipped
  int k = 1;
  while (k <= m) {
    PivotRow(W, Binv, m, k);
    // A column without a usable pivot is skipped; Binv is then not the inverse of B.
    if (!Normalise(W, Binv, m, k, wRow, binvRow)) {
      complete = false;
      ++k;
      continue;
    }
    const auto row = [](int i) { return static_cast<std::size_t>(i - 1); };
    for (int i = 1; i <= m; ++i) f[row(i)] = i == k ? 0 : W(i, k);
    const TReal* const wk = &W(k, 1);
    const TReal* const binvk = &Binv(k, 1);
    if (k == m) {
      TRowOperations rows;
      for (int i = 1; i < m; ++i) {
        if (f[row(i)] != 0) rows.Add(&W(i, 1), &Binv(i, 1), f[row(i)]);
      }
      rows.Apply(wk, wRow, binvk, binvRow);
      break;
    }
    // Pivot k on column k + 1 (offset k), which its row lists when W(k, k + 1) is not 0.
    const int next = k + 1;
    const bool nextListed = wRow.count > 0 && wRow.begin[0] == k;
    if (nextListed) {
      for (int i = 1; i <= m; ++i) {
        if (f[row(i)] != 0) W(i, next) = W(i, next) - f[row(i)] * W(k, next);
      }
      CheckFp();
    }
    const int p = PivotRow(W, Binv, m, next);
    std::swap(f[row(next)], f[row(p)]);
    const TNonzeroRuns wRest = nextListed ? Without(wRow, k) : wRow;
    if (std::fabs(W(next, next)) <= Eps) {
      // Pivot k + 1 is skipped: the rest of pivot k's elimination alone.
      complete = false;
      TRowOperations rows;
      for (int i = 1; i <= m; ++i) {
        if (f[row(i)] != 0) rows.Add(&W(i, 1), &Binv(i, 1), f[row(i)]);
      }
      rows.Apply(wk, wRest, binvk, binvRow);
      k += 2;
      continue;
    }
    // Row k + 1 complete for pivot k, then normalised for pivot k + 1.
    if (f[row(next)] != 0) {
      TRowOperations rows;
      rows.Add(&W(next, 1), &Binv(next, 1), f[row(next)]);
      rows.Apply(wk, wRest, binvk, binvRow);
      f[row(next)] = 0;
    }
    Normalise(W, Binv, m, next, wRow1, binvRow1);
    for (int i = 1; i <= m; ++i) g[row(i)] = i == next ? 0 : W(i, next);
    const TReal* const wNext = &W(next, 1);
    const TReal* const binvNext = &Binv(next, 1);
    // Rows with one pivot's multiplier only take that pivot's operations alone; rows with both
    // take both on the columns listed by both pivot rows, two rows a pass.
    TRowOperations fRows;
    TRowOperations gRows;
    std::array<int, MaxRows> bothRows;
    int bothCount = 0;
    for (int i = 1; i <= m; ++i) {
      const bool byF = f[row(i)] != 0;
      const bool byG = g[row(i)] != 0;
      if (byF && byG) {
        bothRows[static_cast<std::size_t>(bothCount++)] = i;
      } else if (byF) {
        fRows.Add(&W(i, 1), &Binv(i, 1), f[row(i)]);
      } else if (byG) {
        gRows.Add(&W(i, 1), &Binv(i, 1), g[row(i)]);
      }
    }
    fRows.Apply(wk, wRest, binvk, binvRow);
    if (bothCount > 0) {
      const TColumnSplit wSplit(wRest, wRow1, next, m);
      const TColumnSplit binvSplit(binvRow, binvRow1, 0, m);
      int t = 0;
      const auto pass = [&](auto count) {
        constexpr int Rows = decltype(count)::value;
        TReal* wTargets[Rows];
        TReal* binvTargets[Rows];
        TReal fs[Rows];
        TReal gs[Rows];
        for (int u = 0; u < Rows; ++u) {
          const int i = bothRows[static_cast<std::size_t>(t) + static_cast<std::size_t>(u)];
          wTargets[u] = &W(i, 1);
          binvTargets[u] = &Binv(i, 1);
          fs[u] = f[row(i)];
          gs[u] = g[row(i)];
        }
        SubtractTwoMultiples<Rows>(wTargets, fs, gs, wk, wNext, wSplit.both);
        SubtractMultiples<Rows>(wTargets, fs, wk, wSplit.fOnly);
        SubtractMultiples<Rows>(wTargets, gs, wNext, wSplit.gOnly);
        SubtractTwoMultiples<Rows>(binvTargets, fs, gs, binvk, binvNext, binvSplit.both);
        SubtractMultiples<Rows>(binvTargets, fs, binvk, binvSplit.fOnly);
        SubtractMultiples<Rows>(binvTargets, gs, binvNext, binvSplit.gOnly);
        CheckFp();
        t += Rows;
      };
      while (t + 2 <= bothCount) pass(std::integral_constant<int, 2>());
      if (t < bothCount) pass(std::integral_constant<int, 1>());
    }
    // Last, as pivot k's operations read row k as pivot k left it: among these rows is row k.
    gRows.Apply(wNext, wRow1, binvNext, binvRow1);
    k += 2;
  }
  return complete;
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
  TRowOperations rows;
  for (int i = 1; i <= m; ++i) {
    const TReal f = y(i);
    if (i == r || f == 0) continue;
    rows.Add(nullptr, &Binv(i, 1), f);
  }
  rows.Apply(nullptr, pivotRow, &Binv(r, 1), pivotRow);
}
