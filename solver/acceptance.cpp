// The acceptance test of a finished run.

#include "solver/acceptance.h"

#include <cfenv>
#include <cmath>
#include <utility>

#include "platform/errors.h"
#include "platform/fp_check.h"
#include "platform/zeroed_storage.h"
#include "solver/simplex_solver.h"
#include "solver/simplex_steps.h"
#include "solver/tolerances.h"

namespace {

// Runs `test` with the floating-point status flags as the caller had them afterwards: a fault
// inside it (raised by a CheckFp of the routines it calls, or left in the flags) is a doubt.
template <typename TTest>
bool Guarded(TTest test) {
  std::fexcept_t flags;
  std::fegetexceptflag(&flags, FE_ALL_EXCEPT);
  bool pass = false;
  try {
    pass = test();
  } catch (const EMathError&) {
    pass = false;
  }
  if (std::fetestexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID) != 0) pass = false;
  std::fesetexceptflag(&flags, FE_ALL_EXCEPT);
  return pass;
}

// A price with these terms' magnitudes is positive beyond their rounding, or exactly zero with
// no nonzero term.
bool PositivePrice(TReal price, TReal terms) {
  return price > PriceResolution * terms || (price == 0 && terms == 0);
}

// The fresh inverse of the basis, on zero pages off the stack; nullptr when the inversion
// skipped a pivot.
TZeroedPtr<TInverse> FreshInverse(const TMatrix& A, TCount m, const TIndexList& basisList) {
  TZeroedPtr<TInverse> fresh = MakeZeroed<TInverse>();
  if (!InvertBasis(A, m, basisList, *fresh)) fresh.reset();
  return fresh;
}

// z := cB.xB over every basic position.
TReal Objective(TCount m, const TColVector& c, const TIndexList& basisList, const TRowVector& xB) {
  TReal z = 0;
  for (int i = 1; i <= m; ++i) z = xB(i) * c(basisList(i)) + z;
  CheckFp();
  return z;
}

}  // namespace

TAcceptanceTest::TAcceptanceTest(const TMatrix& A, TCount m, TCount n, const TRowVector& b)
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

bool TAcceptanceTest::Holds(int count, const TIndexList& column, const TColVector& value,
                            TReal residualSlack) const {
  TReal xMax = 0;
  for (int k = 1; k <= count; ++k) {
    if (column(k) < 1 || column(k) > n_) return false;
    xMax = std::fmax(xMax, std::fabs(value(k)));
  }
  for (int k = 1; k <= count; ++k) {
    if (!(value(k) >= -NegativeSlack * xMax)) return false;
  }
  for (int i = 1; i <= m_; ++i) {
    const std::size_t rowStart = static_cast<std::size_t>(i - 1) * n_;
    const TReal rhs = b_(i);
    TReal sum = 0;
    TReal scale = std::fabs(rhs);
    for (int k = 1; k <= count; ++k) {
      const TReal term = rows_[rowStart + column(k) - 1] * value(k);
      sum = term + sum;
      scale = std::fabs(term) + scale;
    }
    const TReal noise = std::fmin(RoundingResidual * rowMax_(i) * xMax, ResidualSlack);
    const TReal allowed = std::fmax(residualSlack * scale, noise);
    if (!(std::fabs(sum - rhs) <= allowed)) return false;
  }
  return true;
}

bool TAcceptanceTest::ValuesHold(TCount mBasis, const TIndexList& basisList, const TRowVector& xB,
                                 TReal residualSlack) const {
  TColVector value;
  for (int k = 1; k <= mBasis; ++k) value(k) = xB(k);
  return Holds(mBasis, basisList, value, residualSlack);
}

bool TAcceptanceTest::SolveOnAllEquations(TCount mBasis, const TIndexList& basisList,
                                          TRowVector& xB) const {
  std::fexcept_t flags;
  std::fegetexceptflag(&flags, FE_ALL_EXCEPT);
  const int rows = m_;
  const int cols = mBasis;
  bool solved = cols >= 1 && rows >= cols;
  for (int k = 1; k <= cols; ++k) {
    if (basisList(k) < 1 || basisList(k) > n_) solved = false;
  }
  // Solves G.x = rhs (rows x cols, least rows ignored after elimination) into x.
  const auto solve = [&](const std::vector<TReal>& rhs, std::vector<TReal>& x) {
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
      if (g[at(best, p)] == 0) return false;
      for (int k = 0; k <= cols; ++k) std::swap(g[at(p, k)], g[at(best, k)]);
      for (int i = p + 1; i < rows; ++i) {
        const TReal factor = g[at(i, p)] / g[at(p, p)];
        if (factor == 0) continue;
        for (int k = p; k <= cols; ++k) g[at(i, k)] = g[at(i, k)] - factor * g[at(p, k)];
      }
    }
    x.assign(static_cast<std::size_t>(cols), 0);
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
  if (std::fetestexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID) != 0) solved = false;
  std::fesetexceptflag(&flags, FE_ALL_EXCEPT);
  if (!solved) return false;
  for (int k = 1; k <= cols; ++k) xB(k) = x[static_cast<std::size_t>(k - 1)];
  return true;
}

bool TAcceptanceTest::SettleValues(const TMatrix& A, TCount m, const TRowVector& b,
                                   const TColVector& c, const TIndexList& basisList,
                                   const TInverse& fresh, TRowVector& xB, TReal& z) const {
  TRowVector values = xB;
  TReal objective = z;
  if (!ValuesHold(m, basisList, values, ResidualSlack)) {
    ComputeBasicValues(fresh, m, b, c, basisList, values, objective);
    for (int step = 0; !ValuesHold(m, basisList, values, ResidualSlack); ++step) {
      if (step == RefinementSteps) {
        if (!SolveOnAllEquations(m, basisList, values) ||
            !ValuesHold(m, basisList, values, ResidualSlack)) {
          return false;
        }
        objective = Objective(m, c, basisList, values);
        break;
      }
      RefineBasicValues(A, m, b, c, basisList, fresh, values, objective);
    }
  }
  if (!ValuesHold(m, basisList, values, AccurateResidual)) {
    TRowVector solved = values;
    if (!SolveOnAllEquations(m, basisList, solved) ||
        !ValuesHold(m, basisList, solved, AccurateResidual)) {
      return false;
    }
    values = solved;
    objective = Objective(m, c, basisList, values);
  }
  xB = values;
  z = objective;
  return true;
}

bool TAcceptanceTest::WithinOwnRounding(const TMatrix& A, TCount m, const TRowVector& b,
                                        const TColVector& c, const TIndexList& basisList,
                                        const TInverse& fresh) const {
  // The basis's own values, fresh from its inverse and refined once, and nu(k) = sum_l
  // |Binv(k, l)| |b(l)|, the size of the terms that make up value k.
  TRowVector x;
  TReal unused = 0;
  ComputeBasicValues(fresh, m, b, c, basisList, x, unused);
  RefineBasicValues(A, m, b, c, basisList, fresh, x, unused);
  TRowVector nu;
  for (int k = 1; k <= m; ++k) {
    TReal size = 0;
    for (int l = 1; l <= m; ++l) size = std::fabs(fresh(k, l)) * std::fabs(b(l)) + size;
    nu(k) = size;
    if (!(x(k) >= -NegativeSlack * size)) return false;
  }
  for (int i = 1; i <= m_; ++i) {
    const std::size_t rowStart = static_cast<std::size_t>(i - 1) * n_;
    TReal sum = 0;
    TReal scale = std::fabs(b_(i));
    TReal noise = 0;
    for (int k = 1; k <= m; ++k) {
      const TReal a = rows_[rowStart + basisList(k) - 1];
      const TReal term = a * x(k);
      sum = term + sum;
      scale = std::fabs(term) + scale;
      noise = std::fabs(a) * nu(k) + noise;
    }
    if (!(std::fabs(sum - b_(i)) <= OwnRounding * (scale + noise))) {
      return false;
    }
  }
  return true;
}

bool TAcceptanceTest::Optimum(const TMatrix& A, TCount m, const TRowVector& b, const TColVector& c,
                              const TIndexList& basisList, const TIndexList& nonbasisList,
                              TRowVector& xB, TReal& z, bool& valuesHold) const {
  valuesHold = false;
  return Guarded([&] {
    const TZeroedPtr<TInverse> fresh = FreshInverse(A, m, basisList);
    if (!fresh) return false;
    valuesHold = SettleValues(A, m, b, c, basisList, *fresh, xB, z);
    if (!valuesHold || !WithinOwnRounding(A, m, b, c, basisList, *fresh)) return false;
    TRowVector pi;
    ComputeMultipliers(*fresh, m, c, basisList, pi);
    const int K = n_ - m;
    for (int k = 1; k <= K; ++k) {
      const int j = nonbasisList(k);
      TReal price = c(j);
      TReal terms = std::fabs(c(j));
      for (int i = 1; i <= m; ++i) {
        const TReal term = pi(i) * A(i, j);
        price = price - term;
        terms = std::fabs(term) + terms;
      }
      if (!PositivePrice(price, terms)) return false;
    }
    return valuesHold;
  });
}
