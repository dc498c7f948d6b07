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
  //   |sum_j A_ij x_j - b_i| <= max(ResidualSlack * max(|b_i|, max_j |A_ij x_j|),
  //                                 RoundingResidual * max_j |A_ij| * max |x|)
  // for every row i of the problem as read (the second bound admits the rounding noise of a
  // row whose terms are all of noise size, as at a degenerate vertex); a basic column above n, or a
  // floating-point fault while checking, fails the check. Raises nothing and leaves the
  // floating-point status flags as it found them.
  bool Sound(TCount mBasis, const TIndexList& basisList, const TRowVector& xB) const;

 private:
  TCount m_;
  TCount n_;
  std::vector<TReal> rows_;  // A_ij at (i - 1) * n + (j - 1)
  TRowVector b_;
  TRowVector rowMax_;  // max_j |A_ij|
};
