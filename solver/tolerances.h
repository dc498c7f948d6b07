#pragma once
// The decisions that a tolerance makes, each in one place. Eps (workspace.h) is the absolute
// floor; the rules below add a scale taken from the data, so that prices, quantities and
// budgets in the thousands to millions are judged like small integers.

#include <cmath>

#include "solver/workspace.h"

// Relative pivot tolerance: a pivot smaller than this fraction of the largest entry of its
// transformed column is rounding noise beside that entry.
inline constexpr TReal RelativePivot = 1E-10L;

// Scale of phase 1's verdict: the residue that phase 1 may leave per unit of sum |b_i|.
inline constexpr TReal Phase1Residue = 1E-14L;

// Phase 1's threshold: a residue z >= max(Eps, Phase1Residue * sum |b_i|) is real. Phase 1 calls
// the system feasible only at values whose artificial parts stay below it in magnitude
// (ShowsFeasiblePoint in phase1.cpp).
inline bool FeasibleAfterPhase1(TReal z, TReal sumAbsB) {
  const TReal scaled = Phase1Residue * sumAbsB;
  return z < (scaled > Eps ? scaled : Eps);
}

// The ratio test may pivot on y(i) when y(i) > Eps * min(1, yMax) and y(i) >= RelativePivot *
// yMax, where yMax = max_k |y(k)|.
inline bool EligibleInRatioTest(TReal yi, TReal yMax) {
  const TReal floor = yMax < 1 ? Eps * yMax : Eps;
  return yi > floor && yi >= RelativePivot * yMax;
}

// Phase 1 may replace an artificial variable by pivoting on y(i) when |y(i)| > Eps and |y(i)| >=
// RelativePivot * yMax, where yMax = max_k |y(k)|.
inline bool UsableReplacementPivot(TReal yi, TReal yMax) {
  const TReal size = std::fabs(yi);
  return size > Eps && size >= RelativePivot * yMax;
}

// The final check: a listed value x_j may lie below zero by at most this fraction of max |x|.
inline constexpr TReal NegativeSlack = 1E-12L;

// ... and by at most this fraction (the residual's own slack) when no values of an optimal final
// basis pass the rule above even after refinement: an ill-conditioned basis does not resolve a
// degenerate zero any better in 80-bit arithmetic.
inline constexpr TReal UnresolvedNegativeSlack = 1E-9L;

// The final check: row i of A.x = b may miss b_i by at most this fraction of the row's scale
// |b_i| + sum_j |A_ij x_j| ...
inline constexpr TReal ResidualSlack = 1E-9L;

// ... or, when that is larger, by the rounding noise of a row whose terms are all of noise size
// (b_i = 0 at a degenerate vertex): this fraction of max_j |A_ij| * max |x|, but never more than
// ResidualSlack itself (the floor 1 of the row's scale), so that noise growing with large data
// is not passed off as a zero.
inline constexpr TReal RoundingResidual = 1E-14L;

// A row whose pivot EligibleInRatioTest refuses (but EligibleWithoutScale admits) still blocks
// the step theta of the eligible rows when the step would take its basic value, counted as zero
// when below zero, down to max(xB(i), 0) - theta * y(i) < -BlockingSlack * max_k |xB(k)|: its
// small pivot is real, not rounding beside the column's largest entry, and the ratio test then
// chooses among the eligible and the blocking rows.
inline constexpr TReal BlockingSlack = 1E-9L;

inline bool BlocksTheStep(TReal xi, TReal yi, TReal theta, TReal xMax) {
  return (xi > 0 ? xi : 0) - theta * yi < -BlockingSlack * xMax;
}

// When no row passes EligibleInRatioTest, the ratio test falls back to the rows with y(i) > Eps
// (the rule without a scale), so that "unbounded" is never said while such a row exists.
inline bool EligibleWithoutScale(TReal yi) { return yi > Eps; }

// Scale of the unbounded verdict: the ray of an entering column lowers the objective only when
// its cost c(col) - sum_i c(basisList(i)) y(i) lies below -RayCost times the sum of the
// magnitudes of its terms; a cost within that is the rounding of a reduced cost that is zero
// (a ray along which the objective stays, beside an optimum).
inline constexpr TReal RayCost = 1E-10L;

// The objective falls along a ray whose cost is `cost` with terms of magnitudes summing to
// `scale`.
inline bool ImprovingRay(TReal cost, TReal scale) { return cost < -RayCost * scale; }

// Under the smallest-index rule the ratio test sees the ties of exact arithmetic: a basic value
// below zero counts as zero, and the rows whose ratio max(xB(i), 0) / y(i) lies within the
// smallest TieBound of the eligible rows tie, so that degenerate rows at rounding-size values of
// either sign tie at 0 and the smallest basic column among them leaves. A step to any tied row
// takes no basic value below -RatioTieSlack * max_k |xB(k)|.
inline constexpr TReal RatioTieSlack = 1E-12L;

inline TReal TieBound(TReal xi, TReal yi, TReal xMax) {
  return ((xi > 0 ? xi : 0) + RatioTieSlack * xMax) / yi;
}

// Cancellation noise: a value formed as a sum of terms is rounding noise, an exact zero, when
// it is at most this fraction of the sum of its terms' magnitudes. In phase 1's replacement
// search on 2432 wide-range problems, pivots that were exact zeros came out below 2E-11 of their
// terms and real ones above 1E-3; every fraction from 1E-12 to 1E-3 gave the same answers.
inline constexpr TReal CancellationNoise = 1E-9L;

// True when value, a sum of terms whose magnitudes add up to termMagnitudes, is more than
// cancellation noise.
inline bool BeyondCancellation(TReal value, TReal termMagnitudes) {
  return std::fabs(value) > CancellationNoise * termMagnitudes;
}

// The final check calls values that pass it accurate when they pass it also with this fraction in
// place of ResidualSlack; values that are sound but not accurate (an ill-conditioned basis) give
// way to values solved from every equation as read when those are accurate.
inline constexpr TReal AccurateResidual = 1E-12L;

// A listed value xB(k) below -NegativeSlack * max |xB| is a degenerate zero that the basis does
// not resolve only when -xB(k) <= ValueResolution * sum_i |Binv(k, i)| * (|b_i| + sum_j |B_ij
// xB(j)|), the rounding of the data carried through the inverse (unit roundoff 5.4E-20): such a
// zero of an ill-conditioned basis came out at 2.6E-21 of that bound, the genuinely negative
// value of an infeasible basis at 0.5 of it.
inline constexpr TReal ValueResolution = 1E-15L;

// The final check judges a basis with a fresh inverse. A fresh inversion that skipped a pivot
// (partial pivoting may leave a real pivot of an ill-conditioned basis at or below Eps) is no
// inverse; the iterations' inverse X then judges in its place when every row of B.X - I has
// magnitudes summing to at most InverseResidual, which, being below 1, proves B regular and X
// its inverse up to that fraction. An optimal basis whose fresh inversion left a pivot of 2.5E-12
// skipped (row sums of B.X - I up to 3.1) had an iterations' inverse with row sums up to 1.5E-5.
inline constexpr TReal InverseResidual = 1E-3L;

// Phase 1 calls the region empty only at a basis whose values xB(i) are >= 0 but for rounding:
// none may lie below -UnresolvedNegativeSlack * max |xB|, the final check's widest admission.
inline bool NegativeBeyondResolution(TReal x, TReal xMax) {
  return x < -UnresolvedNegativeSlack * xMax;
}
