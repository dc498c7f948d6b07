#pragma once
// The two-phase simplex method in long double on a plain tableau, unlogged and not trusted: it
// only proposes a basis for the exact method to start from, which is cheap to check there and
// costly to reach by exact exchanges. Every verdict is the exact method's.

#include <vector>

#include "exact/exact_problem.h"

// ProposedBasis: the search's final basis (1-based, n + e the artificial column of equation e),
// from `start` (1-based problem columns) when that is feasible in the search, else from phase
// 1's artificial basis; `exchanges` receives the search's exchanges. The floating-point status
// flags are left as they were.
std::vector<int> ProposedBasis(const TExactProblem& problem, const std::vector<int>& start,
                               int* exchanges);
