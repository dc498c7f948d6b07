#pragma once
// The Start command's way to an exact answer (exact/exact_answer.h): an interface, served in
// process (exact_in_process.h) for the window, simplex-batch, the tests, the benchmarks and the
// cross-check (a test may put a gate or a failure in front of it), and the request it takes
// after a press of Start.

#include <string>
#include <vector>

#include "exact/exact_answer.h"
#include "solver/workspace.h"

class IExactSolver {
 public:
  virtual ~IExactSolver() = default;
  // The exact answer for `request` (SolveExactly). The window asks from two threads at once
  // (a press, and the building of a report): an implementation keeps no state between calls.
  //   throws  std::bad_alloc
  virtual TExactReply Solve(const TExactRequest& request) = 0;
};

// The outcome of a press that ran to its end, as its final workspace holds it.
TRunOutcome RunOutcomeOf(const TWorkspace& completed);

// The final basis as the exact answer starts from it: basic columns by position (n + e is
// phase 1's artificial column of equation e), and the equations phase 1 dropped, by their
// numbers as read.
std::vector<int> FinalBasisColumns(const TWorkspace& ws);
std::vector<int> DroppedEquations(const TWorkspace& ws);

// The request after a press of Start on the problem file `path` (as opened): with the outcome
// and final basis of `completed`, or, when it is nullptr, for a press that ended in an error.
TExactRequest ExactRequestAfterRun(const std::string& path, const TWorkspace* completed);
