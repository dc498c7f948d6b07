#pragma once
// The acceptance test of a finished run: one test that either passes its outcome, which is then
// right, or leaves it in doubt, and a doubtful run is decided in exact arithmetic. It never
// raises: whatever it cannot resolve, a floating-point fault included, is a doubt, and it leaves
// the floating-point status flags as it found them.
//
// Only an optimum can pass. "Empty" and "unbounded" say that no optimum exists, a claim about
// every point of the region that rounding cannot prove; they are always decided exactly.
//
// An optimum is judged from one fresh inversion of the final basis, which must be complete (no
// pivot skipped); tolerances.h has the constants. Every nonbasic reduced cost, priced with the
// fresh multipliers, is positive beyond PriceResolution of its terms (one that is negative or
// within rounding of zero is a doubt), and the listed values hold, as they are or as settled
// afresh (SettleValues), which then become the listed values. Values hold when:
//   - every basic column is a problem column, every value is >= -NegativeSlack * max |x|, and
//     every equation as read, those that phase 1 dropped included, misses b_i by at most
//     AccurateResidual * (|b_i| + sum_j |A_ij x_j|), or the noise floor of RoundingResidual;
//   - and, for the test to pass, the basis's own values, fresh and refined, hold in the
//     scale-free form of WithinOwnRounding, where each value's room and each row's noise come
//     from the terms that make up that value, so that a row or a column scaled over many
//     decades cannot lend its size to the others. (The listed values stay those of the rule
//     above, which valuesHold reports; when the exact solver confirms the optimum, it lists
//     its own values in their place if these are not accurate.)
// An optimum reached after phase 1 dropped an equation as redundant never passes either: the
// drop claims an exact dependence, which rounding cannot prove (the driver sees to that).

#include <vector>

#include "solver/workspace.h"

class TAcceptanceTest {
 public:
  // Keeps a copy of rows 1..m, columns 1..n of A and of b(1..m), the problem as read.
  TAcceptanceTest(const TMatrix& A, TCount m, TCount n, const TRowVector& b);

  // The optimum that phase 2 reached at basisList on the system A, m, b as phase 1 left it.
  // xB and z are the listed values; they are settled (SettleValues) whatever the prices say,
  // and valuesHold tells whether they hold.
  bool Optimum(const TMatrix& A, TCount m, const TRowVector& b, const TColVector& c,
               const TIndexList& basisList, const TIndexList& nonbasisList, TRowVector& xB,
               TReal& z, bool& valuesHold) const;

 private:
  // The rule for values below, for x_j = value(k) at j = column(k), k = 1..count, and 0
  // elsewhere, against A.x = b, with residualSlack; false for a column outside 1..n.
  bool Holds(int count, const TIndexList& column, const TColVector& value,
             TReal residualSlack) const;
  bool ValuesHold(TCount mBasis, const TIndexList& basisList, const TRowVector& xB,
                  TReal residualSlack) const;
  // The scale-free rule for the basis itself, on its values fresh from the inverse and refined
  // once: each value's room and each row's noise come from the size of the terms that make up
  // that value, nu(k) = sum_l |Binv(k, l)| |b(l)|, not from the largest value, so that scaling
  // a row or a column changes nothing: every value stands above its error bound |Binv| (|r| +
  // OwnRounding * (|b| + |B| |x|)) from its residual r in the kept equations (or is 0 with a
  // bound of 0), and every equation as read misses b_i by at most OwnRounding * (|b_i| + sum_k
  // |A_i,B(k) x_B(k)| + sum_k |A_i,B(k)| nu(k)).
  bool WithinOwnRounding(const TMatrix& A, TCount m, const TRowVector& b, const TColVector& c,
                         const TIndexList& basisList, const TInverse& fresh) const;
  // xB of the basis solved by elimination with partial pivoting over every equation as read
  // (so the best-suited equations determine the values, not those phase 1 happened to keep),
  // then three steps of iterative refinement; false, xB unchanged, when the columns are
  // singular or a fault occurs.
  bool SolveOnAllEquations(TCount mBasis, const TIndexList& basisList, TRowVector& xB) const;
  // The values of the basis that hold with AccurateResidual (into xB, z = cB.xB): the listed
  // ones when they are sound (ResidualSlack), else fresh ones refined up to three times until
  // sound, else solved on every equation as read; values sound but not accurate give way to
  // values solved on every equation when those are accurate. False when none hold.
  bool SettleValues(const TMatrix& A, TCount m, const TRowVector& b, const TColVector& c,
                    const TIndexList& basisList, const TInverse& fresh, TRowVector& xB,
                    TReal& z) const;

  TCount m_;
  TCount n_;
  std::vector<TReal> rows_;  // A_ij as read at (i - 1) * n + (j - 1)
  TRowVector b_;
  TRowVector rowMax_;  // max_j |A_ij|
};
