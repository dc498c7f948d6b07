// The final check of an optimum against the problem as read.

#include "solver/final_check.h"

#include <cfenv>
#include <cmath>
#include <utility>

#include "solver/tolerances.h"

// Keeps its own row-by-row copy of the problem, so that a basis can be tested against the data as
// read and not against a worked-on matrix. Sound, Accurate and SoundWithinResolution run the same
// test in Judge with different tolerances. SolveOnAllEquations computes fresh basic values from
// the copy, and RayOfBasicColumns looks for a dependent set of basic columns that gives an
// unbounded direction. These methods change no member, and each puts the floating-point status
// flags back before it returns.
TFinalCheck::TFinalCheck(const TMatrix& A, TCount m, TCount n, const TRowVector& b)
    : m_(m), n_(n), rows_(static_cast<std::size_t>(m) * n), b_(b) {
  for (int i = 1; i <= m; ++i) {
    TReal largest = 0;
    for (int j = 1; j <= n; ++j) {
      rows_[static_cast<std::size_t>(i - 1) * n + static_cast<std::size_t>(j - 1)] = A(i, j);
      largest = std::fmax(largest, std::fabs(A(i, j)));
    }
    rowMax_(i) = largest;
  }
}

bool TFinalCheck::SolveOnAllEquations(TCount mBasis, const TIndexList& basisList,
                                      TRowVector& xB) const {
  std::fexcept_t flags;
  std::fegetexceptflag(&flags, FE_ALL_EXCEPT);
  const int rows = m_;
  const int cols = mBasis;
  // Elimination needs a pivot row for each column, so fewer equations than basic columns cannot be
  // solved here. The index test below must also pass before solve runs, as basisList is used there
  // to index rows_.
  bool solved = cols >= 1 && rows >= cols;
  for (int k = 1; k <= cols; ++k) {
    if (basisList(k) < 1 || basisList(k) > n_) solved = false;
  }
  // Solves G.x = rhs (rows x cols, least rows ignored after elimination) into x.
  const auto solve = [&](const std::vector<TReal>& rhs, std::vector<TReal>& x) {
    // Each row of g has cols + 1 entries, the last being the right-hand side: with cols = 2, the
    // right-hand side of row 1 is at 1 * 3 + 2 = 5.
    const auto at = [cols](int i, int k) {
      return static_cast<std::size_t>(i) * static_cast<std::size_t>(cols + 1) +
             static_cast<std::size_t>(k);
    };
    std::vector<TReal> g(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols + 1));
    for (int i = 0; i < rows; ++i) {
      for (int k = 0; k < cols; ++k) {
        g[at(i, k)] = rows_[static_cast<std::size_t>(i * n_ + basisList(k + 1) - 1)];
      }
      g[at(i, cols)] = rhs[static_cast<std::size_t>(i)];
    }
    for (int p = 0; p < cols; ++p) {
      int best = p;
      for (int i = p + 1; i < rows; ++i) {
        if (std::fabs(g[at(i, p)]) > std::fabs(g[at(best, p)])) best = i;
      }
      // Only an exact zero counts as singular here; a tiny pivot is accepted, and its effect is
      // left to the refinement and to the flag test.
      if (g[at(best, p)] == 0) return false;
      for (int k = 0; k <= cols; ++k) std::swap(g[at(p, k)], g[at(best, k)]);
      for (int i = p + 1; i < rows; ++i) {
        const TReal factor = g[at(i, p)] / g[at(p, p)];
        if (factor == 0) continue;
        for (int k = p; k <= cols; ++k) g[at(i, k)] = g[at(i, k)] - factor * g[at(p, k)];
      }
    }
    x.assign(static_cast<std::size_t>(cols), 0);
    // Back substitution reads only the first cols rows; what elimination left in the right-hand
    // side of the others is not looked at.
    for (int p = cols - 1; p >= 0; --p) {
      TReal sum = g[at(p, cols)];
      for (int k = p + 1; k < cols; ++k) sum = sum - g[at(p, k)] * x[static_cast<std::size_t>(k)];
      x[static_cast<std::size_t>(p)] = sum / g[at(p, p)];
    }
    return true;
  };
  std::vector<TReal> rhs(static_cast<std::size_t>(rows));
  std::vector<TReal> x;
  std::vector<TReal> dx;
  for (int i = 0; solved && i < rows; ++i) rhs[static_cast<std::size_t>(i)] = b_(i + 1);
  if (solved) solved = solve(rhs, x);
  // Each step puts the residual b - A.x in rhs, eliminates the original columns again to get dx,
  // and adds it to x. The residual is taken from rows_ and not from the eliminated copy, so the
  // rounding of the elimination is not carried into it.
  for (int step = 0; solved && step < 3; ++step) {
    for (int i = 0; i < rows; ++i) {
      TReal sum = 0;
      for (int k = 0; k < cols; ++k) {
        sum = rows_[static_cast<std::size_t>(i * n_ + basisList(k + 1) - 1)] *
                  x[static_cast<std::size_t>(k)] +
              sum;
      }
      rhs[static_cast<std::size_t>(i)] = b_(i + 1) - sum;
    }
    solved = solve(rhs, dx);
    for (int k = 0; solved && k < cols; ++k) {
      x[static_cast<std::size_t>(k)] =
          x[static_cast<std::size_t>(k)] + dx[static_cast<std::size_t>(k)];
    }
  }
  // The flags are tested before they are restored, since the restore would wipe out a fault raised
  // above. xB is written only after this test, which keeps it unchanged on failure.
  if (std::fetestexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID) != 0) solved = false;
  std::fesetexceptflag(&flags, FE_ALL_EXCEPT);
  if (!solved) return false;
  for (int k = 1; k <= cols; ++k) xB(k) = x[static_cast<std::size_t>(k - 1)];
  return true;
}

bool TFinalCheck::RayOfBasicColumns(TCount mBasis, const TIndexList& basisList,
                                    const TColVector& c) const {
  std::fexcept_t flags;
  std::fegetexceptflag(&flags, FE_ALL_EXCEPT);
  const int rows = m_;
  const int cols = mBasis;
  bool usable = cols >= 1;
  for (int k = 1; k <= cols; ++k) {
    if (basisList(k) < 1 || basisList(k) > n_) usable = false;
  }
  if (!usable) {
    std::fesetexceptflag(&flags, FE_ALL_EXCEPT);
    return false;
  }
  const auto at = [cols](int i, int k) {
    return static_cast<std::size_t>(i) * static_cast<std::size_t>(cols) +
           static_cast<std::size_t>(k);
  };
  const auto entry = [&](int i, int k) {
    return rows_[static_cast<std::size_t>(i) * n_ + basisList(k + 1) - 1];
  };
  // g: the eliminated columns; h: the magnitudes of the terms that formed each entry.
  std::vector<TReal> g(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols));
  std::vector<TReal> h(g.size());
  for (int i = 0; i < rows; ++i) {
    for (int k = 0; k < cols; ++k) {
      g[at(i, k)] = entry(i, k);
      h[at(i, k)] = std::fabs(entry(i, k));
    }
  }
  // Rows are not exchanged here: used marks the rows already taken as pivots, and pivotRow tells
  // which row served each column. When there are more columns than rows, a column finds no unused
  // row and is taken as dependent.
  std::vector<int> pivotRow(static_cast<std::size_t>(cols), -1);
  std::vector<bool> used(static_cast<std::size_t>(rows), false);
  int dependent = -1;
  for (int p = 0; p < cols && dependent < 0; ++p) {
    int best = -1;
    for (int i = 0; i < rows; ++i) {
      if (used[static_cast<std::size_t>(i)] || !BeyondCancellation(g[at(i, p)], h[at(i, p)])) {
        continue;
      }
      if (best < 0 || std::fabs(g[at(i, p)]) > std::fabs(g[at(best, p)])) best = i;
    }
    if (best < 0) {
      dependent = p;
      break;
    }
    used[static_cast<std::size_t>(best)] = true;
    pivotRow[static_cast<std::size_t>(p)] = best;
    for (int i = 0; i < rows; ++i) {
      // Pivot rows are left as they were when chosen, because the back substitution for v reads
      // their later entries.
      if (used[static_cast<std::size_t>(i)] || g[at(i, p)] == 0) continue;
      const TReal factor = g[at(i, p)] / g[at(best, p)];
      g[at(i, p)] = 0;
      for (int k = p + 1; k < cols; ++k) {
        g[at(i, k)] = g[at(i, k)] - factor * g[at(best, k)];
        // h adds magnitudes where g subtracts, so it shows how much cancelled. For columns (1, 2)
        // and (2, 4), row 1 is the pivot and the factor is 0.5: g becomes 2 - 0.5 * 4 = 0 while h
        // becomes 0.5 * 4 + 2 = 4.
        h[at(i, k)] = std::fabs(factor) * h[at(best, k)] + h[at(i, k)];
      }
    }
  }
  bool ray = dependent >= 0;
  std::vector<TReal> v(static_cast<std::size_t>(cols), 0);
  if (ray) {
    // Column `dependent` with v = 1 less the combination of the pivot columns before it.
    v[static_cast<std::size_t>(dependent)] = 1;
    // Goes backwards so that every v_k with k > p is known when row r is solved for v_p. In the
    // example above, v_1 = 1 gives v_0 = -4 / 2 = -2, and row 0 confirms it: 1 * -2 + 2 * 1 = 0.
    for (int p = dependent - 1; p >= 0; --p) {
      const int r = pivotRow[static_cast<std::size_t>(p)];
      TReal sum = 0;
      for (int k = p + 1; k <= dependent; ++k) {
        sum = g[at(r, k)] * v[static_cast<std::size_t>(k)] + sum;
      }
      v[static_cast<std::size_t>(p)] = -sum / g[at(r, p)];
    }
    TReal cv = 0;
    TReal cvTerms = 0;
    TReal vMax = 0;
    for (int k = 0; k < cols; ++k) {
      const TReal term = c(basisList(k + 1)) * v[static_cast<std::size_t>(k)];
      cv = term + cv;
      cvTerms = std::fabs(term) + cvTerms;
      vMax = std::fmax(vMax, std::fabs(v[static_cast<std::size_t>(k)]));
    }
    // v itself is not flipped; the sign matters only in the test of its entries, as A.v = 0 holds
    // for v and -v alike.
    const TReal sign = cv > 0 ? -1 : 1;
    ray = BeyondCancellation(cv, cvTerms);
    for (int k = 0; ray && k < cols; ++k) {
      if (!(sign * v[static_cast<std::size_t>(k)] >= -NegativeSlack * vMax)) ray = false;
    }
    for (int i = 0; ray && i < rows; ++i) {
      TReal sum = 0;
      TReal terms = 0;
      for (int k = 0; k < cols; ++k) {
        sum = entry(i, k) * v[static_cast<std::size_t>(k)] + sum;
        terms = std::fabs(entry(i, k)) * vMax + terms;
      }
      if (BeyondCancellation(sum, terms)) ray = false;
    }
  }
  if (std::fetestexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID) != 0) ray = false;
  std::fesetexceptflag(&flags, FE_ALL_EXCEPT);
  return ray;
}

bool TFinalCheck::Sound(TCount mBasis, const TIndexList& basisList, const TRowVector& xB) const {
  return Judge(mBasis, basisList, xB, NegativeSlack, ResidualSlack);
}

bool TFinalCheck::Accurate(TCount mBasis, const TIndexList& basisList, const TRowVector& xB) const {
  return Judge(mBasis, basisList, xB, NegativeSlack, AccurateResidual);
}

bool TFinalCheck::SoundWithinResolution(TCount mBasis, const TIndexList& basisList,
                                        const TRowVector& xB) const {
  return Judge(mBasis, basisList, xB, UnresolvedNegativeSlack, ResidualSlack);
}

bool TFinalCheck::Judge(TCount mBasis, const TIndexList& basisList, const TRowVector& xB,
                        TReal negativeSlack, TReal residualSlack) const {
  std::fexcept_t flags;
  std::fegetexceptflag(&flags, FE_ALL_EXCEPT);
  bool sound = true;
  TReal xMax = 0;
  // The largest magnitude is needed in full before the sign test, whose tolerance is relative to
  // it. A column index out of range stops both later loops, so rows_ is not read with it.
  for (int k = 1; k <= mBasis; ++k) {
    if (basisList(k) < 1 || basisList(k) > n_) sound = false;
    xMax = std::fmax(xMax, std::fabs(xB(k)));
  }
  for (int k = 1; sound && k <= mBasis; ++k) {
    // Written as a negated >= so that a NaN fails too.
    if (!(xB(k) >= -negativeSlack * xMax)) sound = false;
  }
  for (int i = 1; sound && i <= m_; ++i) {
    const std::size_t rowStart = static_cast<std::size_t>(i - 1) * n_;
    TReal sum = 0;
    // The scale adds magnitudes, so cancelling terms do not shrink the tolerance: with b = 2 and
    // terms 10 and -8 it is 2 + 10 + 8 = 20, although the sum is only 2.
    TReal scale = std::fabs(b_(i));
    for (int k = 1; k <= mBasis; ++k) {
      const TReal term = rows_[rowStart + basisList(k) - 1] * xB(k);
      sum = term + sum;
      scale = std::fabs(term) + scale;
    }
    const TReal noise = std::fmin(RoundingResidual * rowMax_(i) * xMax, ResidualSlack);
    const TReal allowed = std::fmax(residualSlack * scale, noise);
    if (!(std::fabs(sum - b_(i)) <= allowed)) sound = false;
  }
  if (std::fetestexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID) != 0) sound = false;
  std::fesetexceptflag(&flags, FE_ALL_EXCEPT);
  return sound;
}
