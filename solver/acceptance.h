#pragma once
// The acceptance test of a finished run: it passes an optimum only with a proof, computed in
// floating point with directed rounding, that the basis reached is optimal for the problem as
// read and that the listed values are its values to nine digits. Whatever it cannot prove is a
// doubt, and a doubtful run is decided in exact arithmetic. No tolerance decides a pass. It
// never raises: a floating-point fault inside it is a doubt, and it leaves the floating-point
// status flags and the rounding mode as it found them.
//
// Only an optimum can pass. "Empty" and "unbounded" say that no optimum exists, a claim about
// every point of the region that rounding cannot prove; they are always decided exactly. Nor
// can an optimum reached after phase 1 dropped an equation as redundant: the drop claims an
// exact dependence of the rows, which an enclosure cannot prove.
//
// The proof. B is the basis's columns of A as read, R an approximate inverse (the iterations'
// inverse, with phase 1's row signs undone), x~ the listed values, y~ = R^T cB. With upward
// rounding (a lower bound as the negated upper bound of the negated terms) it bounds the row
// sums and the column sums of |I - R B| (one product rounded upward and the a-priori bound of
// its rounding), the residuals r = b - B x~ and s = cB - B^T y~, and the reduced costs
// c_j - A_j^T y~. When every row sum (alpha) and every column sum (beta) of |I - R B| stays
// below 1, B is regular and
//   |x* - x~|_k <= (|R| |r|)_k + (row sum k) || |R| |r| || / (1 - alpha),
//   |y* - y~|  <= |R|^T (|s| + (column sums) ||s|| / (1 - beta)),
// and the reduced costs of y* lie within sum_l |A_lj| |y* - y~|_l of those of y~. The optimum
// passes when every basic value's enclosure lies above 0 and every nonbasic reduced cost's
// enclosure lies above 0, or is the single point 0 (a value or price that is structurally
// exact), and when each listed value and the objective lie within ListedAccuracy / 2 of their
// exact values, as the enclosures prove (a pass then lists what the exact judge would confirm).
//
// The listed values are settled first, whatever the proof says (SettleValues): the run's own
// values while they hold, else fresh ones, refined, else ones solved on every equation as read.
// The rule of that choice (the listing's slack constants in acceptance.cpp) decides which
// rounding of the basis's values is listed, never a pass: the proof judges the values listed.

#include <functional>
#include <vector>

#include "solver/workspace.h"

// An optimum whose exact solution confirms the float outcome keeps its listed values while each
// value and the objective lie within ListedAccuracy * |exact| of the exact ones, nine digits (an
// objective of exactly 0 within that fraction of sum |c_j x_j|); otherwise the exact values are
// listed. The acceptance test passes only listed values that it proves within half of it.
inline constexpr TReal ListedAccuracy = 1E-9L;

class TAcceptanceTest {
 public:
  // Keeps a copy of rows 1..m, columns 1..n of A and of b(1..m), the problem as read.
  TAcceptanceTest(const TMatrix& A, TCount m, TCount n, const TRowVector& b);

  // The optimum that phase 2 reached at basisList on the system A, m, b as phase 1 left it
  // (rows negated where b as read is negative, equations dropped), Binv the iterations' inverse
  // of its basis: true when it is proven. xB and z are the listed values; they are settled
  // (SettleValues) whatever the proof says, and valuesHold tells whether they hold (not when
  // the proof fails and a fresh inversion of the basis skips a pivot).
  bool Optimum(const TMatrix& A, TCount m, const TRowVector& b, const TColVector& c,
               const TIndexList& basisList, const TIndexList& nonbasisList, const TInverse& Binv,
               TRowVector& xB, TReal& z, bool& valuesHold) const;

 private:
  // The listing's rule for values below, for x_j = value(k) at j = column(k), k = 1..count, and
  // 0 elsewhere, against A.x = b, with residualSlack; false for a column outside 1..n.
  bool Holds(int count, const TIndexList& column, const TColVector& value,
             TReal residualSlack) const;
  bool ValuesHold(TCount mBasis, const TIndexList& basisList, const TRowVector& xB,
                  TReal residualSlack) const;
  // xB of the basis solved by elimination with partial pivoting over every equation as read
  // (so the best-suited equations determine the values, not those phase 1 happened to keep),
  // then three steps of iterative refinement; false, xB unchanged, when the columns are
  // singular or a fault occurs.
  bool SolveOnAllEquations(TCount mBasis, const TIndexList& basisList, TRowVector& xB) const;
  // The values of the basis to list (into xB, z = cB.xB): the listed ones when they are sound,
  // else fresh ones refined up to three times until sound, else solved on every equation as
  // read; values sound but not accurate give way to values solved on every equation when those
  // are accurate. False when none hold. freshInverse gives the fresh inverse of the basis (on
  // the system as phase 1 left it), nullptr when its inversion skips a pivot.
  bool SettleValues(const TMatrix& A, TCount m, const TRowVector& b, const TColVector& c,
                    const TIndexList& basisList,
                    const std::function<const TInverse*()>& freshInverse, TRowVector& xB,
                    TReal& z) const;
  // The proof above for the basis basisList of the problem as read (m == m_ equations, every
  // basic column a problem column), with Binv an approximate inverse of the system as phase 1
  // left it (rows negated where b differs from b as read), for the listed xB and z.
  bool Proves(const TRowVector& b, const TColVector& c, const TIndexList& basisList,
              const TIndexList& nonbasisList, const TInverse& Binv, const TRowVector& xB,
              TReal z) const;

  TCount m_;
  TCount n_;
  std::vector<TReal> rows_;  // A_ij as read at (i - 1) * n + (j - 1)
  TRowVector b_;
  TRowVector rowMax_;  // max_j |A_ij|
};

// The enclosure of a sum of products under upward rounding, for the tests of the rounding mode
// the proof relies on: [lower, upper] holds sum_k a[k] * x[k] + constant.
struct TSumBounds {
  TReal lower;
  TReal upper;
};
TSumBounds EncloseSumOfProducts(const std::vector<TReal>& a, const std::vector<TReal>& x,
                                TReal constant);
