#pragma once
// The acceptance test of a finished run: one test that either passes its outcome, which is then
// right, or leaves it in doubt, and a doubtful run is decided in exact arithmetic. It never
// raises: whatever it cannot resolve, a floating-point fault included, is a doubt, and it leaves
// the floating-point status flags as it found them.
//
// Every outcome is judged from one fresh inversion of the final basis, which must be complete
// (no pivot skipped); tolerances.h has the constants.
//   optimum     every nonbasic reduced cost, priced with the fresh multipliers, is positive
//               beyond PriceResolution of its terms (one that is negative or within rounding of
//               zero is a doubt); the listed values hold (below), as they are or after one step
//               of iterative refinement with the fresh inverse, which then become the listed
//               values;
//   empty       phase 1's multipliers pi, from the fresh inverse of its final basis, are a Farkas
//               vector: pi.b stands at or above phase 1's threshold and beyond rounding, and
//               pi.A_j < 0 beyond PriceResolution for every nonbasic problem column j (a column
//               without any nonzero term has pi.A_j = 0 exactly and passes);
//   unbounded   the final basis's values hold as for an optimum (a point of the region), and the
//               ray of the entering column q (1 at q, -y(k) at basisList(k), y its column
//               transformed by the fresh inverse) is >= 0 as values are, has A.ray = 0 in every
//               equation as read as values have A.x = b, and costs below -RayCost * sum |c_j
//               ray_j|.
// Values hold when every basic column is a problem column, every value is >= -NegativeSlack *
// max |x|, and every equation as read, those that phase 1 dropped included, misses b_i by at
// most AccurateResidual * (|b_i| + sum_j |A_ij x_j|) + NegativeSlack * max |x| * sum_k |A_i
// basisList(k)|.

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

  // The empty region that phase 1 found at basisList (artificial columns n + 1..n + m
  // included) on A, m, b as phase 1 left them.
  bool Empty(const TMatrix& A, TCount m, const TRowVector& b, const TIndexList& basisList,
             const TIndexList& nonbasisList) const;

  // The ray along column rayColumn at the basis basisList with values xB at which phase 2
  // stopped.
  bool Unbounded(const TMatrix& A, TCount m, const TRowVector& b, const TColVector& c,
                 const TIndexList& basisList, const TRowVector& xB, int rayColumn) const;

 private:
  // The rule for values below, for x_j = value(k) at j = column(k), k = 1..count, and 0
  // elsewhere, against A.x = b (withB) or A.x = 0, with residualSlack; false for a column
  // outside 1..n.
  bool Holds(int count, const TIndexList& column, const TColVector& value, bool withB,
             TReal residualSlack) const;
  bool ValuesHold(TCount mBasis, const TIndexList& basisList, const TRowVector& xB,
                  TReal residualSlack) const;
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
