#pragma once
// Every parameter of the float run, each with its contract. Eps (workspace.h) is the absolute
// floor; the rules below add a scale taken from the data, so that prices, quantities and budgets
// in the thousands to millions are judged like small integers. They steer the iterations only:
// the acceptance test (acceptance.h) proves an outcome without any of them, and a run it does not
// pass is decided in exact arithmetic.

#include <cmath>

#include "solver/workspace.h"

// --- The iterations -------------------------------------------------------------------------

// Relative pivot tolerance: a pivot below this fraction of the largest entry of its transformed
// column is rounding noise beside that entry.
inline constexpr TReal RelativePivot = 1E-10L;

// Phase 1's verdict: the system is feasible when the sum z of the artificial values is below
// max(Eps, Phase1Residue * sum |b_i|).
inline constexpr TReal Phase1Residue = 1E-14L;

inline bool FeasibleAfterPhase1(TReal z, TReal sumAbsB) {
  const TReal scaled = Phase1Residue * sumAbsB;
  return z < (scaled > Eps ? scaled : Eps);
}

// ... judged once more from a fresh inversion when the iterations' sum is not below it: then
// the fresh values, refined up to RefinementSteps times, must show a point, none of them below
// -Phase1ValueSlack * max |xB|.
inline constexpr TReal Phase1ValueSlack = 1E-9L;

// The ratio test may pivot on y(i) when y(i) > Eps * min(1, yMax) and y(i) >= RelativePivot *
// yMax, where yMax = max_k |y(k)|.
inline bool EligibleInRatioTest(TReal yi, TReal yMax) {
  const TReal floor = yMax < 1 ? Eps * yMax : Eps;
  return yi > floor && yi >= RelativePivot * yMax;
}

// When no row is eligible, the ratio test falls back to the rows with y(i) > Eps, so that
// "unbounded" is never said while such a row exists.
inline bool EligibleWithoutScale(TReal yi) { return yi > Eps; }

// A row that only EligibleWithoutScale admits blocks the step theta of the eligible rows when
// the step would take its basic value (below zero counted as zero) below -BlockingSlack * max_k
// |xB(k)|: its small pivot is real, and the choice is made among the eligible and blocking rows.
inline constexpr TReal BlockingSlack = 1E-9L;

inline bool BlocksTheStep(TReal xi, TReal yi, TReal theta, TReal xMax) {
  return (xi > 0 ? xi : 0) - theta * yi < -BlockingSlack * xMax;
}

// Under the smallest-index rule the rows whose ratio max(xB(i), 0) / y(i) lies within the
// smallest TieBound tie (degenerate rows at rounding-size values of either sign tie at 0), and
// the smallest basic column among them leaves; no tied step takes a basic value below
// -RatioTieSlack * max_k |xB(k)|.
inline constexpr TReal RatioTieSlack = 1E-12L;

inline TReal TieBound(TReal xi, TReal yi, TReal xMax) {
  return ((xi > 0 ? xi : 0) + RatioTieSlack * xMax) / yi;
}

// The iterations call the objective unbounded along an entering column only when the ray's cost
// c(col) - sum_i c(basisList(i)) y(i) lies below -RayCost times the sum of its terms'
// magnitudes `scale`; a smaller cost is the rounding of a zero and the column does not enter.
inline constexpr TReal RayCost = 1E-10L;

inline bool ImprovingRay(TReal cost, TReal scale) { return cost < -RayCost * scale; }

// Phase 1 may replace an artificial variable by pivoting on y(i) when |y(i)| > Eps and |y(i)| >=
// RelativePivot * yMax, where yMax = max_k |y(k)| ...
inline bool UsableReplacementPivot(TReal yi, TReal yMax) {
  const TReal size = std::fabs(yi);
  return size > Eps && size >= RelativePivot * yMax;
}

// ... and y(i) is more than cancellation noise: above CancellationNoise times the sum of its
// terms' magnitudes. Pivots that were exact zeros came out below 2E-11 of their terms, real
// ones above 1E-3 (2432 wide-range problems).
inline constexpr TReal CancellationNoise = 1E-9L;

inline bool BeyondCancellation(TReal value, TReal termMagnitudes) {
  return std::fabs(value) > CancellationNoise * termMagnitudes;
}

// Steps of iterative refinement that fresh values may take (phase 1's residue, the listed
// values of an optimum).
inline constexpr int RefinementSteps = 3;
