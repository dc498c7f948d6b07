#pragma once
// The final check of an optimum before it is reported: the listed solution must satisfy the
// problem as read, x >= 0 and A.x = b, within tolerances tied to the data's scale
// (NegativeSlack and ResidualSlack in tolerances.h).

#include <vector>

#include "solver/workspace.h"

class TFinalCheck {
 public:
  // Keeps a copy of rows 1..m, columns 1..n of A and of b(1..m), the problem as read.
  TFinalCheck(const TMatrix& A, TCount m, TCount n, const TRowVector& b);

  // True when x, with x_j = xB(k) for j = basisList(k) (k = 1..mBasis) and 0 otherwise, has
  //   x_j >= -NegativeSlack * max |x|                               for every j, and
  //   |sum_j A_ij x_j - b_i| <= max(ResidualSlack * (|b_i| + sum_j |A_ij x_j|),
  //                                 min(RoundingResidual * max_j |A_ij| * max |x|, ResidualSlack))
  // for every row i of the problem as read (the second bound admits the rounding noise of a
  // row whose terms are all of noise size, as at a degenerate vertex); a basic column above n, or a
  // floating-point fault while checking, fails the check. Raises nothing and leaves the
  // floating-point status flags as it found them.
  bool Sound(TCount mBasis, const TIndexList& basisList, const TRowVector& xB) const;

  // Sound with AccurateResidual in place of ResidualSlack: values as accurate as a
  // well-conditioned basis gives them.
  bool Accurate(TCount mBasis, const TIndexList& basisList, const TRowVector& xB) const;

  // Sound with UnresolvedNegativeSlack in place of NegativeSlack.
  bool SoundWithinResolution(TCount mBasis, const TIndexList& basisList,
                             const TRowVector& xB) const;

  // xB of the basis from the problem as read: its basic columns in every equation, also those
  // that phase 1 dropped, solved by elimination with partial pivoting over all equations (so the
  // best-suited equations determine the values, not those that phase 1 happened to keep), then
  // three steps of iterative refinement. False, xB unchanged, when the columns are singular or a
  // floating-point fault occurs. Raises nothing; leaves the status flags as it found them.
  bool SolveOnAllEquations(TCount mBasis, const TIndexList& basisList, TRowVector& xB) const;

  // True when the basic columns are dependent, so that the basis is singular in exact
  // arithmetic however well its rounded inverse behaves, along a direction that makes the
  // objective unbounded below. The columns are eliminated over every equation as read with
  // entries that are cancellation noise (BeyondCancellation against the magnitudes that formed
  // them) taken for zero; the first column left without a real entry is, with v_k = 1, a
  // combination of the columns before it. That v, signed so that c.v <= 0, must be a ray:
  // c.v < 0 beyond cancellation noise, A_i.v = 0 in every row i within cancellation noise of
  // max |v| * sum_k |A_ik| (v itself is known to rounding of max |v|), and v_k >= -NegativeSlack *
  // max |v| for every k. Raises nothing; leaves the floating-point status flags as it found them.
  bool RayOfBasicColumns(TCount mBasis, const TIndexList& basisList, const TColVector& c) const;

 private:
  TCount m_;
  TCount n_;
  std::vector<TReal> rows_;  // A_ij at (i - 1) * n + (j - 1)
  TRowVector b_;
  TRowVector rowMax_;  // max_j |A_ij|

  bool Judge(TCount mBasis, const TIndexList& basisList, const TRowVector& xB, TReal negativeSlack,
             TReal residualSlack) const;
};
