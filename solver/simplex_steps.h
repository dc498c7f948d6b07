#pragma once
// The steps of one revised simplex iteration on the solve's state (simplex_state.h), and the
// plain loops behind them, each over the arrays it needs, which the acceptance test shares and
// the tests check bit for bit. simplex_solver.h has the routines of the method; this header is
// for the solver's own files and its tests.
//
// Every sum starts from +0 and adds its terms in ascending order of the summation index as
// term + running value. A term whose multiplicand is exactly zero is skipped: the term is +-0
// (finite data) and adding +-0 to a running value that started at +0 changes nothing, not even
// the sign of a zero (+0 + -0 = +0 when rounding to nearest).

#include <cstdint>

#include "solver/simplex_state.h"
#include "solver/workspace.h"

// --- The plain loops ---------------------------------------------------------------------

// xB := Binv.b over rows 1..m, then z := cB.xB with cB(i) = c(basisList(i)).
void ComputeBasicValues(const TInverse& Binv, TCount m, const TRowVector& b, const TColVector& c,
                        const TIndexList& basisList, TRowVector& xB, TReal& z);

// One step of iterative refinement of xB = Binv.b on columns basisList(1..m) of A: r := b -
// B.xB, then xB := xB + Binv.r and z := cB.xB. It removes the error that the inverse's rounding
// left in xB as far as the basis's condition allows.
void RefineBasicValues(const TMatrix& A, TCount m, const TRowVector& b, const TColVector& c,
                       const TIndexList& basisList, const TInverse& Binv, TRowVector& xB, TReal& z);

// BTRAN: pi := cB.Binv, pi(i) = sum_j c(basisList(j)) * Binv(j, i).
void ComputeMultipliers(const TInverse& Binv, TCount m, const TColVector& c,
                        const TIndexList& basisList, TRowVector& pi);

// Pricing: d(k) := c(col) - sum_j pi(j) * A(j, col) for col = nonbasisList(k), k = 1..K. A cost
// of -0 takes every term: -0 - (-0) is +0, so there a skipped zero term would change the sign.
void PriceColumns(const TMatrix& A, TCount m, TCount K, const TColVector& c,
                  const TIndexList& nonbasisList, const TRowVector& pi, TColVector& d);

// CHUZC: the entering position in nonbasisList, or 0 when the basis is optimal (no d(k) below
// -Eps). The most negative d(k), ties to the earliest position; under the smallest-index rule
// the smallest column number among d(k) < -Eps.
int ChooseColumn(TCount K, const TColVector& d, const TIndexList& nonbasisList,
                 bool smallestIndexRule);

// FTRAN: y := Binv.A(., col) over rows 1..m.
void TransformColumn(const TInverse& Binv, TCount m, const TMatrix& A, int col, TRowVector& y);

// CHUZR: the leaving row, or 0 when the objective is unbounded along y. The smallest ratio
// xB(i)/y(i), as computed, over the rows with EligibleInRatioTest (tolerances.h), ties to the
// lowest row; under the smallest-index rule the smallest basic column number among the rows
// whose ratio max(xB(i), 0)/y(i) lies within the smallest TieBound. When a row that only
// EligibleWithoutScale admits BlocksTheStep of that choice, the same choice over the eligible
// and the blocking rows; when no row is eligible, over the rows with EligibleWithoutScale.
int ChooseRow(TCount m, const TRowVector& xB, const TRowVector& y, const TIndexList& basisList,
              bool smallestIndexRule);

// The unbounded verdict on the entering column col, transformed into y, for which ChooseRow found
// no row in the basis basisList: the ray's cost c(col) - sum_i c(basisList(i)) y(i) must pass
// ImprovingRay (tolerances.h).
bool UnboundedAlong(TCount m, const TColVector& c, const TIndexList& basisList, const TRowVector& y,
                    int col);

// --- The steps of an iteration ------------------------------------------------------------

// The values: xB := Binv.b and z := cB.xB (ComputeBasicValues).
void ComputeValues(TSimplexState& s);

// The prices: pi := cB.Binv (ComputeMultipliers), then d := c_N - pi.A_N (PriceColumns).
void ComputePrices(TSimplexState& s);

// The iteration report of the basis (WriteIterationReport).
void ReportIteration(TSimplexState& s);

// The exchange that the iteration makes, from the reduced costs d of the basis.
struct TExchangeChoice {
  int q = 0;  // entering position in nonbasisList; 0: the basis is optimal
  int r = 0;  // leaving row; 0 (with q > 0): the objective is unbounded along column q
};

// Pricing and the ratio test: q by ChooseColumn, y := its FTRAN and r by ChooseRow. A column
// without a row whose unboundedness UnboundedAlong does not confirm does not enter in this
// iteration: the choice goes on among the other columns as if its d(q) were 0.
TExchangeChoice ChooseExchange(TSimplexState& s);

// The exchange: writes "Tausche <leaving> gegen <entering>", swaps basisList(r) with
// nonbasisList(q), counts the pivot and updates Binv by y, or inverts afresh when the count
// reaches reinvertEvery (the count then starts again at 0).
void ExchangeColumns(TSimplexState& s, TExchangeChoice choice);
