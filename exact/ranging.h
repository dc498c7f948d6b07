#pragma once
// Sensitivity analysis of an optimum, exactly: from an optimal basis of min c.x, A.x = b,
// x >= 0, how far each cost c(j) may move with the basis staying optimal, and how far each
// right-hand side b(i) may move with the basis staying feasible (one coefficient at a time, all
// others fixed), with the optimum at each end of the range and the variable that enters (costs)
// or leaves (right-hand sides) the basis beyond it.
//
// At a degenerate optimum (a basic variable at 0) a right-hand side's range can end at b(i)
// itself: moving b(i) that way, the basis turns infeasible at once and the dual y(i) of the
// basis is no longer the rate at which the optimum changes. The rates on the two sides (the
// one-sided prices) are then the least and the greatest y(i) over all optimal dual solutions:
// the duals of the bases that dual simplex exchanges in the rows at 0 reach from the optimal
// basis, one for each side.

#include <gmpxx.h>

#include <vector>

#include "exact/exact_problem.h"

// One end of a range.
struct TRangeEnd {
  bool finite = false;  // false: the range is unbounded this way (the other fields are unset)
  mpq_class value;      // the coefficient's value at this end
  mpq_class objective;  // the optimum c.x there (the basis is still optimal there)
  int variable = 0;     // beyond this end, the column (1-based) that enters the basis (costs) or
                        // leaves it (right-hand sides); 0 when it is phase 1's artificial column
                        // of a redundant equation
};

// The range of a cost c(j).
struct TCostRange {
  bool basic = false;  // x(j) is basic
  TRangeEnd lower;
  TRangeEnd upper;
};

// The range of a right-hand side b(i), with the prices of equation i.
struct TRhsRange {
  TRangeEnd lower;
  TRangeEnd upper;
  mpq_class dual;  // y(i) of the basis
  // The range ends at b(i) itself on a side (a basic variable at 0 blocks the move): the prices
  // there are one-sided.
  bool degenerate = false;
  // The rate of change of the optimum as b(i) decreases (down) and as it increases (up). Equal
  // to `dual` unless the range ends at b(i) on that side. Not finite: the problem has no
  // feasible point on that side (rate +infinity upwards, -infinity downwards).
  bool downFinite = true;
  mpq_class down;
  bool upFinite = true;
  mpq_class up;
};

struct TRanging {
  bool degenerate = false;        // some basic variable is 0 (phase 1's artificial columns in
                                  // redundant equations count too)
  std::vector<TCostRange> costs;  // per variable
  std::vector<TRhsRange> rhs;     // per equation as read
  // The final tableau at the basis: B^-1 A (a row per basis position), B^-1 b, and the reduced
  // costs c - A^T y (0 for the basic columns).
  std::vector<std::vector<mpq_class>> tableau;
  std::vector<mpq_class> values;
  std::vector<mpq_class> reducedCosts;
};

// RangeOptimum: the ranges at `basis` (basic columns in basis order, m of them, n + e being
// phase 1's artificial column of equation e, 1-based; as TExactAnswer::basis), which must be an
// optimal basis of `problem`.
//   throws  std::invalid_argument when `basis` is not an optimal basis of `problem`;
//           std::bad_alloc
TRanging RangeOptimum(const TExactProblem& problem, const std::vector<int>& basis);
