#pragma once
// The exact answer to min c.x subject to A.x = b, x >= 0 over the rationals, found by a
// two-phase simplex method on an integer-preserving tableau (Bareiss pivoting: every entry is
// kept as D times the true entry, D the determinant of the basis, so all arithmetic is on
// integers with exact divisions). The entering column is chosen by steepest edge (the largest
// decrease of the objective per unit of distance along the edge, each variable measured in the
// unit of its column, compared through the leading bits of the exact entries); after a run of
// exchanges that leave the point where it is, by the smallest-index rule, which cannot cycle,
// until the point moves again.
//
// It starts from the final basis of the floating-point run when that basis is usable. An
// optimal basis is confirmed without the tableau: its values and duals from its own columns
// (by p-adic lifting, checked on integers, or else by fraction-free elimination), every price
// and every equation phase 1 dropped checked on integers (far less work than pivoting the
// whole tableau, with the same answer). Otherwise its columns are pivoted in; when that basis is
// feasible and optimal (or, for an empty region, phase-1 optimal), no further exchange is needed
// and the answer is that basis's, exactly. Otherwise (and when no basis is given) an unlogged
// search in long double on a plain tableau, with the same pricing, proposes a basis: from the given
// one when that is feasible there, else from phase 1's artificial basis. The exact method pivots
// the proposed basis in (leaving out columns that turn out dependent), restores feasibility when
// some value is negative (an auxiliary column enters at the most negative value and is driven out
// by minimising it) and runs phase 1 and phase 2 from there. The search is a guess only: every
// verdict is the exact method's. The basis the search proposes is confirmed by elimination first,
// like the float run's.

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
