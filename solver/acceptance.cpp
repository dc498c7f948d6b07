// The acceptance test of a finished run. Its proof changes the rounding mode: the build's
// -frounding-math keeps the compiler from folding or moving that arithmetic as if every
// operation rounded to nearest, and the proof runs in a routine of its own, never inlined.

#include "solver/acceptance.h"

#include <algorithm>
#include <array>
#include <cfenv>
#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "platform/dense_solve.h"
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
    : m_(m), n_(n), b_(b) {
  // Row by row, each entry at (i - 1) * n + (j - 1), without zeroing the storage first.
  rows_.reserve(static_cast<std::size_t>(m) * n);
  for (int i = 1; i <= m; ++i) {
    TReal largest = 0;
    for (int j = 1; j <= n; ++j) {
      const TReal a = A(i, j);
      rows_.push_back(a);
      largest = FMax(largest, std::fabs(a));
    }
    rowMax_(i) = largest;
  }
}

bool TAcceptanceTest::Holds(int count, const TIndexList& column, const TColVector& value,
                            TReal residualSlack) const {
  TReal xMax = 0;
  for (int k = 1; k <= count; ++k) {
    if (column(k) < 1 || column(k) > n_) return false;
    xMax = FMax(xMax, std::fabs(value(k)));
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
    const TReal noise = FMin(RoundingResidual * rowMax_(i) * xMax, ResidualSlack);
    const TReal allowed = FMax(residualSlack * scale, noise);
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
  // Solves G.x = rhs (rows x cols, the rows left after elimination ignored) into x.
  const auto solve = [&](const std::vector<TReal>& rhs, std::vector<TReal>& x) {
    std::vector<std::vector<TReal>> g(static_cast<std::size_t>(rows),
                                      std::vector<TReal>(static_cast<std::size_t>(cols) + 1));
    for (int i = 0; i < rows; ++i) {
      std::vector<TReal>& row = g[static_cast<std::size_t>(i)];
      for (int k = 0; k < cols; ++k) {
        row[static_cast<std::size_t>(k)] =
            rows_[static_cast<std::size_t>(i * n_ + basisList(k + 1) - 1)];
      }
      row[static_cast<std::size_t>(cols)] = rhs[static_cast<std::size_t>(i)];
    }
    std::vector<std::vector<TReal>> solution;
    if (!SolveDense(std::move(g), static_cast<std::size_t>(cols), solution)) return false;
    x = std::move(solution[0]);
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
                                   const std::function<const TInverse*()>& freshInverse,
                                   TRowVector& xB, TReal& z) const {
  TRowVector values = xB;
  TReal objective = z;
  if (!ValuesHold(m, basisList, values, ResidualSlack)) {
    const TInverse* const inverse = freshInverse();
    if (inverse == nullptr) return false;
    const TInverse& fresh = *inverse;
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
  TUpwardRounding() : saved_(RoundingMode()) {
    SetRoundingMode(FE_UPWARD);
    asm volatile("" : : : "memory");
  }
  ~TUpwardRounding() {
    asm volatile("" : : : "memory");
    SetRoundingMode(saved_);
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
constexpr std::size_t Square = static_cast<std::size_t>(MaxRows) * MaxRows;
using TSquare = std::array<TReal, Square>;

struct TProofData {
  int m;
  int n;
  int K;  // nonbasic columns
  TSquare B;
  TSquare R;
  const std::vector<TReal>* rows;
  std::array<TReal, MaxRows> b;
  std::array<TReal, MaxCols> c;   // c_j, j = 0..n-1
  std::array<TReal, MaxRows> cB;  // c of basis position k
  std::array<TReal, MaxRows> xB;
  TReal z;
  std::array<int, MaxCols> nonbasic;
};

using TRowArray = std::array<TReal, MaxRows>;
using TRowFlags = std::array<bool, MaxRows>;

TReal Max(TReal a, TReal b) { return a > b ? a : b; }

// An array whose first m entries are 0; the proof reads no entry beyond them. (Zeroing all
// MaxRows entries would cost a small problem's proof more than its arithmetic.)
TRowArray Zeros(int m) {
  TRowArray zeros;
  std::fill_n(zeros.begin(), m, TReal{0});
  return zeros;
}

// Under upward rounding, a lower bound of the exact a - b, computed as -(b - a) rounded up.
TReal LowerDifference(TReal a, TReal b) { return -(b - a); }

// The positions whose exact value is 0 by the structure of a regular system M v = rhs alone
// (entry (e, k) of M at at(e, k), e = equation, k = position): an equation with rhs 0 whose
// nonzero entries, but one, stand at positions already known to be 0 makes that one 0 as well.
template <typename TAt>
TRowFlags StructuralZeros(int m, const TSquare& M, const TRowArray& rhs, TAt at) {
  TRowFlags zero{};
  TRowFlags used{};
  for (bool found = true; found;) {
    found = false;
    for (int e = 0; e < m; ++e) {
      if (used[static_cast<std::size_t>(e)] || rhs[static_cast<std::size_t>(e)] != 0) continue;
      int open = -1;
      int count = 0;
      for (int k = 0; k < m && count < 2; ++k) {
        if (M[at(e, k)] != 0 && !zero[static_cast<std::size_t>(k)]) {
          open = k;
          ++count;
        }
      }
      if (count > 1) continue;
      used[static_cast<std::size_t>(e)] = true;
      if (count == 1) {
        zero[static_cast<std::size_t>(open)] = true;
        found = true;
      }
    }
  }
  return zero;
}

// The proof (acceptance.h), to be called under upward rounding: every sum of products is
// computed twice, once for an upper bound of its value and once, from the negated terms, for an
// upper bound of its negation. The O(m n) necessary conditions come first, so that a basis the
// proof cannot pass (a degenerate value, a price within rounding of 0) costs no product. Never
// inlined, so that its arithmetic stays inside the rounding mode its caller set.
[[gnu::noinline]] bool ProveOptimum(const TProofData& p) {
  const int m = p.m;
  const int n = p.n;
  const auto at = [m](int i, int j) {
    return static_cast<std::size_t>(i) * static_cast<std::size_t>(m) + static_cast<std::size_t>(j);
  };
  const auto transposed = [m](int i, int j) {
    return static_cast<std::size_t>(j) * static_cast<std::size_t>(m) + static_cast<std::size_t>(i);
  };
  const auto idx = [](int i) { return static_cast<std::size_t>(i); };
  const auto column = [&p, n](int l, int j) {
    return (*p.rows)[static_cast<std::size_t>(l) * static_cast<std::size_t>(n) +
                     static_cast<std::size_t>(j)];
  };
  constexpr TReal HalfListed = ListedAccuracy / 2;

  // Values and multipliers that are 0 by structure: B x = b and B^T y = cB.
  const TRowFlags xZero = StructuralZeros(m, p.B, p.b, at);
  const TRowFlags yZero = StructuralZeros(m, p.B, p.cB, transposed);

  // The primal residual b - B xB: |r_l| <= rMag_l, and |R| rMag, a part of each value's radius.
  TRowArray rMag;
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
  TRowArray radius;
  TReal largest = 0;
  for (int k = 0; k < m; ++k) {
    TReal sum = 0;
    for (int l = 0; l < m; ++l) sum = std::fabs(p.R[at(k, l)]) * rMag[idx(l)] + sum;
    radius[idx(k)] = sum;
    largest = Max(largest, sum);
    if (!xZero[idx(k)] && !(LowerDifference(p.xB[idx(k)], sum) > 0)) return false;
  }

  // The multipliers y = R^T cB (any rounding serves), the dual residual cB - B^T y, and the
  // reduced costs of y, each of which must lie above 0 before the rounding of y is counted.
  TRowArray y = Zeros(m);
  for (int k = 0; k < m; ++k) {
    const TReal cost = p.cB[idx(k)];
    if (cost == 0) continue;
    for (int l = 0; l < m; ++l) y[idx(l)] = cost * p.R[at(k, l)] + y[idx(l)];
  }
  for (int l = 0; l < m; ++l) {
    if (yZero[idx(l)]) y[idx(l)] = 0;
  }
  TRowArray sMag;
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
  // A price is exactly 0 by structure when its cost is 0 and its column meets only multipliers
  // that are 0 by structure; any other must be proven above 0.
  const int K = p.K;
  std::array<TReal, MaxCols> dNegUpper;
  std::array<bool, MaxCols> dZero;
  for (int q = 0; q < K; ++q) {
    const int j = p.nonbasic[idx(q)];
    TReal dNegUp = -p.c[idx(j)];
    bool structural = p.c[idx(j)] == 0;
    for (int l = 0; l < m; ++l) {
      const TReal a = column(l, j);
      if (a == 0) continue;
      structural = structural && yZero[idx(l)];
      dNegUp = a * y[idx(l)] + dNegUp;
    }
    dZero[idx(q)] = structural;
    dNegUpper[idx(q)] = dNegUp;
    if (!structural && !(-dNegUp > 0)) return false;
  }

  // The row sums and the column sums of |I - R B|, from one product rounded upward: each entry
  // lies within gamma (|R| |B|)_kj + (m + 1) * denorm_min of the exact one (the rounding of m
  // products and sums, relative error below 2^-63 each, gamma = (m + 1) 2^-63 >= gamma_m, and
  // their underflow), whose row sums are |R| (|B| 1) and column sums (1^T |R|) |B|.
  TRowArray rowSum = Zeros(m);
  TRowArray colSum = Zeros(m);
  TRowArray bRowAbs = Zeros(m);
  TRowArray rColAbs = Zeros(m);
  for (int l = 0; l < m; ++l) {
    for (int j = 0; j < m; ++j) {
      bRowAbs[idx(l)] = std::fabs(p.B[at(l, j)]) + bRowAbs[idx(l)];
      rColAbs[idx(j)] = std::fabs(p.R[at(l, j)]) + rColAbs[idx(j)];
    }
  }
  const TReal gamma = static_cast<TReal>(m + 1) * 0x1p-63L;
  const TReal underflow =
      static_cast<TReal>(m * (m + 1)) * std::numeric_limits<TReal>::denorm_min();
  // The entry (k, j) of R B as the sum over l from the top of R_kl B_lj, each term added to the
  // sum so far; a term with B_lj = 0 is left out (a zero term changes no sum but the sign of a
  // zero, which |.| drops). It takes the nonzero entries of each column of B and four rows of
  // R at a time, so that the four sums stay in registers and the product costs what B's
  // nonzeros cost.
  std::array<int, Square> nzRow;  // filled up to nzStart[m]
  std::array<int, MaxRows + 1> nzStart;
  nzStart[0] = 0;
  for (int j = 0; j < m; ++j) {
    int count = nzStart[idx(j)];
    for (int l = 0; l < m; ++l) {
      if (p.B[at(l, j)] != 0) nzRow[idx(count++)] = l;
    }
    nzStart[idx(j + 1)] = count;
  }
  // Entry (k, j) of R B, computed, into the sums of |I - R B|: row k's from j = 0 on and
  // column j's from k = 0 on.
  const auto take = [&](int k, int j, TReal product) {
    const TReal g = j == k ? Max(1 - product, product - 1) : std::fabs(product);
    rowSum[idx(k)] = rowSum[idx(k)] + g;
    colSum[idx(j)] = colSum[idx(j)] + g;
  };
  for (int j = 0; j < m; ++j) {
    const int* const first = nzRow.data() + nzStart[idx(j)];
    const int* const last = nzRow.data() + nzStart[idx(j + 1)];
    const TReal* const bColumn = &p.B[at(0, j)];
    int k = 0;
    for (; k + 4 <= m; k += 4) {
      const TReal* const r0 = &p.R[at(k, 0)];
      const TReal* const r1 = &p.R[at(k + 1, 0)];
      const TReal* const r2 = &p.R[at(k + 2, 0)];
      const TReal* const r3 = &p.R[at(k + 3, 0)];
      TReal s0 = 0;
      TReal s1 = 0;
      TReal s2 = 0;
      TReal s3 = 0;
      for (const int* e = first; e != last; ++e) {
        const int l = *e;
        const TReal v = bColumn[at(l, 0)];
        s0 = r0[l] * v + s0;
        s1 = r1[l] * v + s1;
        s2 = r2[l] * v + s2;
        s3 = r3[l] * v + s3;
      }
      take(k, j, s0);
      take(k + 1, j, s1);
      take(k + 2, j, s2);
      take(k + 3, j, s3);
    }
    for (; k < m; ++k) {
      const TReal* const r = &p.R[at(k, 0)];
      TReal s = 0;
      for (const int* e = first; e != last; ++e) s = r[*e] * bColumn[at(*e, 0)] + s;
      take(k, j, s);
    }
  }
  for (int k = 0; k < m; ++k) {
    TReal terms = 0;
    for (int l = 0; l < m; ++l) terms = std::fabs(p.R[at(k, l)]) * bRowAbs[idx(l)] + terms;
    rowSum[idx(k)] = gamma * terms + rowSum[idx(k)] + underflow;
  }
  for (int j = 0; j < m; ++j) {
    TReal terms = 0;
    for (int l = 0; l < m; ++l) terms = rColAbs[idx(l)] * std::fabs(p.B[at(l, j)]) + terms;
    colSum[idx(j)] = gamma * terms + colSum[idx(j)] + underflow;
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

  // The values: B is regular; each value lies within delta_k of the listed one, above 0 and
  // within HalfListed of its exact value, or is 0 by structure (then |xB_k| from it).
  const TReal error = largest / alphaRoom;  // >= ||B^-1 r||
  for (int k = 0; k < m; ++k) {
    const TReal x = p.xB[idx(k)];
    if (xZero[idx(k)]) {
      radius[idx(k)] = std::fabs(x);
      continue;
    }
    const TReal delta = rowSum[idx(k)] * error + radius[idx(k)];
    radius[idx(k)] = delta;
    const TReal lowest = LowerDifference(x, delta);
    if (!(lowest > 0 && delta <= -((-HalfListed) * lowest))) return false;
  }
  // The objective: |z - cB.x*| <= |z - cB.xB| + sum_k |cB_k| |xB_k - x*_k|.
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

  // The multipliers' enclosure: y* - y = R^T w with w = (I - H)^-1 s, H = (I - R B)^T; those 0
  // by structure are exact.
  const TReal wError = sLargest / betaRoom;  // >= ||w||
  TRowArray yRadius = Zeros(m);
  for (int k = 0; k < m; ++k) {
    const TReal w = colSum[idx(k)] * wError + sMag[idx(k)];
    if (w == 0) continue;
    for (int l = 0; l < m; ++l) yRadius[idx(l)] = std::fabs(p.R[at(k, l)]) * w + yRadius[idx(l)];
  }
  for (int l = 0; l < m; ++l) {
    if (yZero[idx(l)]) yRadius[idx(l)] = 0;
  }
  // Every nonbasic reduced cost c_j - A_j^T y* above 0, or 0 by structure.
  for (int q = 0; q < K; ++q) {
    if (dZero[idx(q)]) continue;
    const int j = p.nonbasic[idx(q)];
    TReal dSpread = 0;
    for (int l = 0; l < m; ++l) {
      const TReal a = column(l, j);
      if (a != 0) dSpread = std::fabs(a) * yRadius[idx(l)] + dSpread;
    }
    if (!(-(dNegUpper[idx(q)] + dSpread) > 0)) return false;
  }
  return true;
}

}  // namespace

bool TAcceptanceTest::Proves(const TRowVector& b, const TColVector& c, const TIndexList& basisList,
                             const TIndexList& nonbasisList, const TInverse& Binv,
                             const TRowVector& xB, TReal z) const {
  const int m = m_;
  const int n = n_;
  const TZeroedPtr<TProofData> data = MakeZeroed<TProofData>();
  TProofData& p = *data;
  p.m = m;
  p.n = n;
  p.K = n - m;
  p.rows = &rows_;
  for (int k = 1; k <= m; ++k) {
    if (basisList(k) < 1 || basisList(k) > n) return false;
  }
  // Phase 1 negated the rows whose b it changed: R = Binv D with D their signs.
  for (int l = 1; l <= m; ++l) {
    const bool negated = b(l) != b_(l);
    for (int k = 1; k <= m; ++k) {
      const std::size_t lk = static_cast<std::size_t>(l - 1) * static_cast<std::size_t>(m) +
                             static_cast<std::size_t>(k - 1);
      const std::size_t kl = static_cast<std::size_t>(k - 1) * static_cast<std::size_t>(m) +
                             static_cast<std::size_t>(l - 1);
      p.B[lk] = rows_[static_cast<std::size_t>(l - 1) * static_cast<std::size_t>(n) +
                      static_cast<std::size_t>(basisList(k) - 1)];
      p.R[kl] = negated ? -Binv(k, l) : Binv(k, l);
    }
    p.b[static_cast<std::size_t>(l - 1)] = b_(l);
  }
  for (int j = 1; j <= n; ++j) p.c[static_cast<std::size_t>(j - 1)] = c(j);
  for (int k = 1; k <= m; ++k) {
    p.cB[static_cast<std::size_t>(k - 1)] = c(basisList(k));
    p.xB[static_cast<std::size_t>(k - 1)] = xB(k);
  }
  p.z = z;
  for (int k = 1; k <= n - m; ++k) {
    if (nonbasisList(k) < 1 || nonbasisList(k) > n) return false;
    p.nonbasic[static_cast<std::size_t>(k - 1)] = nonbasisList(k) - 1;
  }
  const TUpwardRounding upward;
  return ProveOptimum(p);
}

bool TAcceptanceTest::Optimum(const TMatrix& A, TCount m, const TRowVector& b, const TColVector& c,
                              const TIndexList& basisList, const TIndexList& nonbasisList,
                              const TInverse& Binv, TRowVector& xB, TReal& z,
                              bool& valuesHold) const {
  valuesHold = false;
  return Guarded([&] {
    // The fresh inversion serves the listing only: its values where the run's own do not hold,
    // and its verdict (no pivot skipped) on values that the proof does not pass.
    TZeroedPtr<TInverse> fresh;
    bool inverted = false;
    const auto freshInverse = [&]() -> const TInverse* {
      if (!inverted) fresh = FreshInverse(A, m, basisList);
      inverted = true;
      return fresh.get();
    };
    const TRowVector listed = xB;
    const TReal listedZ = z;
    valuesHold = SettleValues(A, m, b, c, basisList, freshInverse, xB, z);
    // An equation that phase 1 dropped (m below the equations as read) claims an exact
    // dependence of the rows, which no enclosure proves: such an optimum is decided exactly.
    const bool proven = valuesHold && m == m_ && Proves(b, c, basisList, nonbasisList, Binv, xB, z);
    if (!proven && freshInverse() == nullptr) {
      // A basis whose fresh inversion skips a pivot keeps its values unsettled and not holding.
      xB = listed;
      z = listedZ;
      valuesHold = false;
    }
    return proven;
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
