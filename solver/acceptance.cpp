// The acceptance test of a finished run. Its proof changes the rounding mode: the build's
// -frounding-math keeps the compiler from folding or moving that arithmetic as if every
// operation rounded to nearest, and the proof runs in a routine of its own, never inlined.

#include "solver/acceptance.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "platform/errors.h"
#include "platform/fp_check.h"
#include "platform/zeroed_storage.h"
#include "solver/simplex_solver.h"
#include "solver/simplex_steps.h"
#include "solver/tolerances.h"

namespace {

// The listing's rule (SettleValues), which chooses the rounding of the basis's values to list and
// decides no pass. A listed value counts as >= 0 down to -NegativeSlack * max |x|.
constexpr TReal NegativeSlack = 1E-12L;

// Values are sound when row i of the problem as read misses b_i by at most ResidualSlack times
// |b_i| + sum_j |A_ij x_j| (or the noise floor below); the listing starts from sound values ...
constexpr TReal ResidualSlack = 1E-9L;

// ... and prefers values solved on every equation when the sound ones miss by more than
// AccurateResidual in its place.
constexpr TReal AccurateResidual = 1E-12L;

// The noise floor of a row whose terms are all of noise size (b_i = 0 at a degenerate vertex):
// RoundingResidual * max_j |A_ij| * max |x|, but never above ResidualSlack.
constexpr TReal RoundingResidual = 1E-14L;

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

namespace {

// Upward rounding for the life of the object, the caller's mode afterwards.
class TUpwardRounding {
 public:
  TUpwardRounding() : saved_(std::fegetround()) {
    std::fesetround(FE_UPWARD);
    asm volatile("" : : : "memory");
  }
  ~TUpwardRounding() {
    asm volatile("" : : : "memory");
    std::fesetround(saved_);
  }
  TUpwardRounding(const TUpwardRounding&) = delete;
  TUpwardRounding& operator=(const TUpwardRounding&) = delete;

 private:
  int saved_;
};

// The problem of the proof in flat, 0-based arrays, every entry exact: the basis B (row l,
// position k at l * m + k), its approximate inverse R (position k, row l at k * m + l), the
// problem's rows as read (l * n + j), b, the costs, the listed values xB and z, the nonbasic
// columns.
struct TProofData {
  int m = 0;
  int n = 0;
  std::vector<TReal> B;
  std::vector<TReal> R;
  const std::vector<TReal>* rows = nullptr;
  std::vector<TReal> b;
  std::vector<TReal> c;   // c_j, j = 0..n-1
  std::vector<TReal> cB;  // c of basis position k
  std::vector<TReal> xB;
  TReal z = 0;
  std::vector<int> nonbasic;
};

TReal Max(TReal a, TReal b) { return a > b ? a : b; }

// Under upward rounding, a lower bound of the exact a - b, computed as -(b - a) rounded up.
TReal LowerDifference(TReal a, TReal b) { return -(b - a); }

// The proof (acceptance.h), to be called under upward rounding: every sum of products is
// computed twice, once for an upper bound of its value and once, from the negated terms, for an
// upper bound of its negation. Never inlined, so that its arithmetic stays inside the rounding
// mode its caller set.
[[gnu::noinline]] bool ProveOptimum(const TProofData& p) {
  const int m = p.m;
  const auto at = [m](int i, int j) {
    return static_cast<std::size_t>(i) * static_cast<std::size_t>(m) + static_cast<std::size_t>(j);
  };
  const auto idx = [](int i) { return static_cast<std::size_t>(i); };
  // |I - R B| entry by entry, its row sums and its column sums.
  std::vector<TReal> rowSum(idx(m), 0);
  std::vector<TReal> colSum(idx(m), 0);
  std::vector<TReal> upper(idx(m));
  std::vector<TReal> negUpper(idx(m));
  for (int k = 0; k < m; ++k) {
    std::fill(upper.begin(), upper.end(), 0);
    std::fill(negUpper.begin(), negUpper.end(), 0);
    for (int l = 0; l < m; ++l) {
      const TReal r = p.R[at(k, l)];
      if (r == 0) continue;
      const TReal negR = -r;
      const TReal* const row = &p.B[at(l, 0)];
      for (int j = 0; j < m; ++j) {
        upper[idx(j)] = r * row[j] + upper[idx(j)];
        negUpper[idx(j)] = negR * row[j] + negUpper[idx(j)];
      }
    }
    for (int j = 0; j < m; ++j) {
      // upper >= (R B)_kj and negUpper >= -(R B)_kj bound |delta_kj - (R B)_kj| from above.
      const TReal g = j == k ? Max(1 + negUpper[idx(j)], upper[idx(j)] - 1)
                             : Max(upper[idx(j)], negUpper[idx(j)]);
      rowSum[idx(k)] = rowSum[idx(k)] + g;
      colSum[idx(j)] = colSum[idx(j)] + g;
    }
  }
  TReal alpha = 0;
  TReal beta = 0;
  for (int k = 0; k < m; ++k) {
    alpha = Max(alpha, rowSum[idx(k)]);
    beta = Max(beta, colSum[idx(k)]);
  }
  const TReal alphaRoom = LowerDifference(1, alpha);  // <= 1 - alpha
  const TReal betaRoom = LowerDifference(1, beta);
  if (!(alphaRoom > 0 && betaRoom > 0)) return false;

  // The primal residual b - B xB: |r_l| <= rMag_l; then |R| rMag and the values' enclosures.
  std::vector<TReal> rMag(idx(m));
  for (int l = 0; l < m; ++l) {
    TReal up = p.b[idx(l)];
    TReal negUp = -p.b[idx(l)];
    for (int k = 0; k < m; ++k) {
      const TReal a = p.B[at(l, k)];
      if (a == 0) continue;
      const TReal negA = -a;
      up = negA * p.xB[idx(k)] + up;
      negUp = a * p.xB[idx(k)] + negUp;
    }
    rMag[idx(l)] = Max(up, negUp);
  }
  std::vector<TReal> radius(idx(m));
  TReal largest = 0;
  for (int k = 0; k < m; ++k) {
    TReal sum = 0;
    for (int l = 0; l < m; ++l) sum = std::fabs(p.R[at(k, l)]) * rMag[idx(l)] + sum;
    radius[idx(k)] = sum;
    largest = Max(largest, sum);
  }
  const TReal error = largest / alphaRoom;  // >= ||B^-1 r||
  constexpr TReal HalfListed = ListedAccuracy / 2;
  for (int k = 0; k < m; ++k) {
    const TReal delta = rowSum[idx(k)] * error + radius[idx(k)];
    radius[idx(k)] = delta;
    const TReal x = p.xB[idx(k)];
    if (delta == 0 && x == 0) continue;  // structurally exact
    const TReal lowest = LowerDifference(x, delta);
    if (!(lowest > 0)) return false;
    // |xB_k - x*_k| <= delta <= HalfListed * x*_k.
    if (!(delta <= -((-HalfListed) * lowest))) return false;
  }
  // The objective: |z - cB.x*| <= |z - cB.xB| + sum_k |cB_k| delta_k.
  TReal up = -p.z;
  TReal negUp = p.z;
  TReal spread = 0;
  for (int k = 0; k < m; ++k) {
    const TReal cost = p.cB[idx(k)];
    const TReal negCost = -cost;
    up = cost * p.xB[idx(k)] + up;
    negUp = negCost * p.xB[idx(k)] + negUp;
    spread = std::fabs(cost) * radius[idx(k)] + spread;
  }
  const TReal zError = Max(up, negUp) + spread;
  if (zError != 0) {
    const TReal lowest = LowerDifference(std::fabs(p.z), zError);
    if (!(lowest > 0 && zError <= -((-HalfListed) * lowest))) return false;
  }

  // The multipliers y = R^T cB (any rounding serves), the dual residual cB - B^T y, and the
  // enclosure of y* = B^-T cB: y* - y = R^T w with w = (I - H)^-1 s, H = (I - R B)^T.
  std::vector<TReal> y(idx(m), 0);
  for (int k = 0; k < m; ++k) {
    const TReal cost = p.cB[idx(k)];
    if (cost == 0) continue;
    for (int l = 0; l < m; ++l) y[idx(l)] = cost * p.R[at(k, l)] + y[idx(l)];
  }
  std::vector<TReal> sMag(idx(m));
  TReal sLargest = 0;
  for (int k = 0; k < m; ++k) {
    TReal sUp = p.cB[idx(k)];
    TReal sNegUp = -p.cB[idx(k)];
    for (int l = 0; l < m; ++l) {
      const TReal a = p.B[at(l, k)];
      if (a == 0) continue;
      const TReal negA = -a;
      sUp = negA * y[idx(l)] + sUp;
      sNegUp = a * y[idx(l)] + sNegUp;
    }
    sMag[idx(k)] = Max(sUp, sNegUp);
    sLargest = Max(sLargest, sMag[idx(k)]);
  }
  const TReal wError = sLargest / betaRoom;  // >= ||w||
  std::vector<TReal> yRadius(idx(m), 0);
  for (int k = 0; k < m; ++k) {
    const TReal w = colSum[idx(k)] * wError + sMag[idx(k)];
    if (w == 0) continue;
    for (int l = 0; l < m; ++l) yRadius[idx(l)] = std::fabs(p.R[at(k, l)]) * w + yRadius[idx(l)];
  }
  // Every nonbasic reduced cost c_j - A_j^T y* above 0, or exactly 0.
  const int n = p.n;
  for (const int j : p.nonbasic) {
    TReal dUp = p.c[idx(j)];
    TReal dNegUp = -p.c[idx(j)];
    TReal dSpread = 0;
    for (int l = 0; l < m; ++l) {
      const TReal a = (*p.rows)[static_cast<std::size_t>(l) * static_cast<std::size_t>(n) + idx(j)];
      if (a == 0) continue;
      const TReal negA = -a;
      dUp = negA * y[idx(l)] + dUp;
      dNegUp = a * y[idx(l)] + dNegUp;
      dSpread = std::fabs(a) * yRadius[idx(l)] + dSpread;
    }
    const TReal lowest = -(dNegUp + dSpread);
    if (lowest > 0) continue;
    if (!(lowest == 0 && dUp + dSpread == 0)) return false;
  }
  return true;
}

}  // namespace

bool TAcceptanceTest::Proves(const TRowVector& b, const TColVector& c, const TIndexList& basisList,
                             const TIndexList& nonbasisList, const TInverse& fresh,
                             const TRowVector& xB, TReal z) const {
  const int m = m_;
  const int n = n_;
  TProofData p;
  p.m = m;
  p.n = n;
  p.rows = &rows_;
  const std::size_t size = static_cast<std::size_t>(m) * static_cast<std::size_t>(m);
  p.B.resize(size);
  p.R.resize(size);
  for (int k = 1; k <= m; ++k) {
    if (basisList(k) < 1 || basisList(k) > n) return false;
  }
  // Phase 1 negated the rows whose b it changed: R = fresh D with D their signs.
  for (int l = 1; l <= m; ++l) {
    const bool negated = b(l) != b_(l);
    for (int k = 1; k <= m; ++k) {
      const std::size_t lk = static_cast<std::size_t>(l - 1) * static_cast<std::size_t>(m) +
                             static_cast<std::size_t>(k - 1);
      const std::size_t kl = static_cast<std::size_t>(k - 1) * static_cast<std::size_t>(m) +
                             static_cast<std::size_t>(l - 1);
      p.B[lk] = rows_[static_cast<std::size_t>(l - 1) * static_cast<std::size_t>(n) +
                      static_cast<std::size_t>(basisList(k) - 1)];
      p.R[kl] = negated ? -fresh(k, l) : fresh(k, l);
    }
    p.b.push_back(b_(l));
  }
  for (int j = 1; j <= n; ++j) p.c.push_back(c(j));
  for (int k = 1; k <= m; ++k) {
    p.cB.push_back(c(basisList(k)));
    p.xB.push_back(xB(k));
  }
  p.z = z;
  for (int k = 1; k <= n - m; ++k) {
    if (nonbasisList(k) < 1 || nonbasisList(k) > n) return false;
    p.nonbasic.push_back(nonbasisList(k) - 1);
  }
  const TUpwardRounding upward;
  return ProveOptimum(p);
}

bool TAcceptanceTest::Optimum(const TMatrix& A, TCount m, const TRowVector& b, const TColVector& c,
                              const TIndexList& basisList, const TIndexList& nonbasisList,
                              TRowVector& xB, TReal& z, bool& valuesHold) const {
  valuesHold = false;
  return Guarded([&] {
    const TZeroedPtr<TInverse> fresh = FreshInverse(A, m, basisList);
    if (!fresh) return false;
    valuesHold = SettleValues(A, m, b, c, basisList, *fresh, xB, z);
    // An equation that phase 1 dropped (m below the equations as read) claims an exact
    // dependence of the rows, which no enclosure proves: such an optimum is decided exactly.
    if (!valuesHold || m != m_) return false;
    return Proves(b, c, basisList, nonbasisList, *fresh, xB, z);
  });
}

TSumBounds EncloseSumOfProducts(const std::vector<TReal>& a, const std::vector<TReal>& x,
                                TReal constant) {
  const TUpwardRounding upward;
  TReal up = constant;
  TReal negUp = -constant;
  for (std::size_t k = 0; k < a.size() && k < x.size(); ++k) {
    const TReal negA = -a[k];
    up = a[k] * x[k] + up;
    negUp = negA * x[k] + negUp;
  }
  return TSumBounds{-negUp, up};
}
