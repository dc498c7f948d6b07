/*
 * Passes the request straight to SolveExactly and returns its reply unchanged.
 */
#include "run/exact_in_process.h"

TExactReply TInProcessExactSolver::Solve(const TExactRequest& request) {
  return SolveExactly(request);
}
