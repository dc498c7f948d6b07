#pragma once
// The exact two-phase simplex method on an integer-preserving tableau (Bareiss pivoting: every
// entry is kept as D times the true entry, D the determinant of the basis, so all arithmetic is
// on integers with exact divisions), with its pricing: the entering column by steepest edge
// (the largest decrease of the objective per unit of distance along the edge, each variable
// measured in the unit of its column, compared through the leading bits of the exact entries);
// after a run of exchanges that leave the point where it is, by the smallest-index rule, which
// cannot cycle, until the point moves again. A start with negative values is made feasible by
// an auxiliary column that enters at the most negative value and is driven out by minimising it.

#include <cstddef>
#include <vector>

#include "exact/exact_problem.h"
#include "exact/exact_solver.h"

constexpr std::size_t NoRow = static_cast<std::size_t>(-1);

// After this many exchanges in a row that leave the point where it is, the pricing (here and in
// the search in long double) falls back to the smallest-index rule until a step moves the point
// again.
constexpr int StallLimit = 50;

// FinalAtStart: true, with the answer, when the tableau with `start`'s columns pivoted in (each
// at a row whose artificial column is still basic and belongs neither to a dropped equation nor
// to an artificial column of the start; all of them must go in) is feasible and final as it
// stands: optimal, or phase-1 optimal with a positive sum of the artificials (an empty region).
//   throws  std::bad_alloc
bool FinalAtStart(const TExactProblem& problem, const TFloatBasis& start, TExactAnswer& answer);

// SolveOnTableau: the answer from the basis `columns` (1-based, n + e the artificial column of
// equation e; columns that are out of range, repeated or dependent stay out): feasibility
// restored, phase 1, phase 2, with the certificate and the final basis.
//   throws  std::bad_alloc
TExactAnswer SolveOnTableau(const TExactProblem& problem, const std::vector<int>& columns);
