#pragma once
// The exact answer computed in the calling process (linked with GMP): the one implementation of
// IExactSolver, for the window, simplex-batch, the tests, the benchmarks and the cross-check.

#include "run/exact_access.h"

class TInProcessExactSolver final : public IExactSolver {
 public:
  TExactReply Solve(const TExactRequest& request) override;
};
