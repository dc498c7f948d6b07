#pragma once
// The exact answer to min c.x subject to A.x = b, x >= 0 over the rationals. Its parts, each in
// a file of its own:
//   integer_tableau.h     the exact two-phase simplex method on an integer-preserving tableau,
//                         with its pricing (steepest edge, the smallest-index rule while stalled);
//   float_search.h        the same method in long double, unlogged and not trusted, which only
//                         proposes a basis;
//   basis_confirmation.h  a basis confirmed as optimal on its own columns, without the tableau.
//
// It starts from the final basis of the floating-point run when that basis is usable: an optimal
// basis is confirmed without the tableau; otherwise its columns are pivoted in, and when that
// basis is feasible and final (optimal, or phase-1 optimal for an empty region) the answer is
// that basis's, exactly. Otherwise (and when no basis is given) the search in long double
// proposes a basis, from the given one when that is feasible there, else from phase 1's
// artificial basis; that basis is confirmed like the float run's, or else the exact method
// pivots it in (leaving out columns that turn out dependent), restores feasibility when some
// value is negative and runs phase 1 and phase 2 from there. Every verdict is the exact
// method's.

#include <gmpxx.h>

#include <vector>

#include "exact/exact_problem.h"

enum class TExactStatus { Optimal, Infeasible, Unbounded };

// The floating-point run's final basis, as its workspace holds it.
struct TFloatBasis {
  std::vector<int> columns;  // basic columns in basis order; n + e is phase 1's artificial
                             // column of equation e (1-based, as read)
  std::vector<int> dropped;  // equations (1-based, as read) that phase 1 dropped as redundant
};

// The answer with its certificate, all values exact.
struct TExactAnswer {
  TExactStatus status = TExactStatus::Optimal;
  mpq_class objective;          // optimal: c.x
  std::vector<mpq_class> x;     // optimal: n values; unbounded: a feasible point
  std::vector<mpq_class> y;     // optimal: m duals with c - A^T y >= 0 and b.y = c.x;
                                // infeasible: A^T y <= 0 and b.y > 0
  std::vector<mpq_class> ray;   // unbounded: n values >= 0 with A.ray = 0 and c.ray < 0
  std::vector<int> basis;       // the final basis, as TFloatBasis::columns (an artificial
                                // column stays basic in a redundant equation, or in phase 1's
                                // basis for an empty region); a start for a later solve
  bool fromFloatBasis = false;  // the float run's final basis gave this answer unchanged
  int exchanges = 0;            // exchanges made after the float basis (or from phase 1's start),
                                // by the search in long double and the exact method together
};

// SolveExact: the exact answer, starting from `start` when given (nullptr: from the basis the
// search in long double proposes). Duals of equations whose artificial column stays basic (the
// redundant ones) are 0. Raises nothing but std::bad_alloc.
TExactAnswer SolveExact(const TExactProblem& problem, const TFloatBasis* start);

// The same answer by the tableau alone: without the shortcut that confirms a basis (the given
// one, or the one the search proposes) by elimination on its own columns. For tests that hold
// the two against each other.
TExactAnswer SolveExactByTableau(const TExactProblem& problem, const TFloatBasis* start);
