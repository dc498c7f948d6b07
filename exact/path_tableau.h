#pragma once
// The tableau of one iteration of the run, exactly, for the report: B^-1 A | B^-1 b with the
// reduced costs and the ratio test of the entering column, at the basis the run log names.

#include <vector>

#include "exact/exact_answer.h"
#include "exact/exact_problem.h"

// PathTableau: the tableau of `step` (TExactPathStep) on `problem`; phase 2 works on the
// equations not in `dropped` (1-based, as read). Not valid when the step's basis is not a basis
// of its phase's system.
//   throws  std::bad_alloc
TExactTableau PathTableau(const TExactProblem& problem, const TExactPathStep& step,
                          const std::vector<int>& dropped);
