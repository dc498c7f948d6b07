#pragma once
// Confirming the float run's final basis without the tableau: the values from B.x = b and the
// duals from B^T.y = c_B on the basis's own columns only (by p-adic lifting on one factor of B
// modulo a prime, padic_solver.h; by fraction-free elimination where that factor does not
// decide), then every price and every dropped equation checked on integers. This is a small
// part of the work of pivoting the whole tableau, and it answers exactly what that would: the
// same values, duals and basis in the same row order. Anything it does not confirm (a column
// twice or out of range, phase 1's artificial column, a singular basis, a negative value, a
// negative price, a dropped equation that is not the sum of the others) is left to the tableau.

#include "exact/exact_problem.h"
#include "exact/exact_solver.h"

// ConfirmBasis: true, with the answer at `start` (fromFloatBasis set), when `start` is exactly
// optimal.
//   throws  std::bad_alloc
bool ConfirmBasis(const TExactProblem& problem, const TFloatBasis& start, TExactAnswer& answer);
