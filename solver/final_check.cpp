// The final check of an optimum against the problem as read.

#include "solver/final_check.h"

#include <cfenv>
#include <cmath>

#include "solver/tolerances.h"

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

bool TFinalCheck::Sound(TCount mBasis, const TIndexList& basisList, const TRowVector& xB) const {
  std::fexcept_t flags;
  std::fegetexceptflag(&flags, FE_ALL_EXCEPT);
  bool sound = true;
  TReal xMax = 0;
  for (int k = 1; k <= mBasis; ++k) {
    if (basisList(k) < 1 || basisList(k) > n_) sound = false;
    xMax = std::fmax(xMax, std::fabs(xB(k)));
  }
  for (int k = 1; sound && k <= mBasis; ++k) {
    if (!(xB(k) >= -NegativeSlack * xMax)) sound = false;
  }
  for (int i = 1; sound && i <= m_; ++i) {
    const std::size_t rowStart = static_cast<std::size_t>(i - 1) * n_;
    TReal sum = 0;
    TReal scale = std::fabs(b_(i));
    for (int k = 1; k <= mBasis; ++k) {
      const TReal term = rows_[rowStart + basisList(k) - 1] * xB(k);
      sum = term + sum;
      scale = std::fabs(term) + scale;
    }
    const TReal noise = std::fmin(RoundingResidual * rowMax_(i) * xMax, ResidualSlack);
    const TReal allowed = std::fmax(ResidualSlack * scale, noise);
    if (!(std::fabs(sum - b_(i)) <= allowed)) sound = false;
  }
  if (std::fetestexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID) != 0) sound = false;
  std::fesetexceptflag(&flags, FE_ALL_EXCEPT);
  return sound;
}
