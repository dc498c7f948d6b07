#include "exact/exact_solver.h"

#include <cstddef>
#include <vector>

#include "exact/basis_confirmation.h"
#include "exact/float_search.h"
#include "exact/integer_tableau.h"

namespace {

// The float search's basis as a start: phase 1's artificial column n + e stands for equation e
// kept out as redundant.
TFloatBasis AsStart(const std::vector<int>& basis, int n) {
  TFloatBasis start;
  for (const int column : basis) {
    if (column > n) {
      start.dropped.push_back(column - n);
    } else {
      start.columns.push_back(column);
    }
  }
  return start;
}

TExactAnswer SolveFrom(const TExactProblem& problem, const TFloatBasis* start, bool confirmFirst) {
  std::vector<int> columns;
  if (start != nullptr) {
    TExactAnswer confirmed;
    if (confirmFirst && ConfirmBasis(problem, *start, confirmed)) return confirmed;
    // A full basis of problem columns with no equation dropped is final on the tableau exactly
    // when the confirmation above confirms it; only other starts (phase 1's artificial columns
    // in it, equations dropped, columns missing) may still be final there.
    bool plain =
        start->dropped.empty() && start->columns.size() == static_cast<std::size_t>(problem.m);
    for (const int column : start->columns) plain = plain && column >= 1 && column <= problem.n;
    TExactAnswer answer;
    if (!(confirmFirst && plain) && FinalAtStart(problem, *start, answer)) {
      answer.fromFloatBasis = answer.exchanges == 0;
      return answer;
    }
    columns = start->columns;
  }
  int searched = 0;
  const std::vector<int> proposed = ProposedBasis(problem, columns, &searched);
  TExactAnswer answer;
  if (!confirmFirst || !ConfirmBasis(problem, AsStart(proposed, problem.n), answer)) {
    answer = SolveOnTableau(problem, proposed);
  }
  answer.fromFloatBasis = false;
  answer.exchanges += searched;
  return answer;
}

}  // namespace

TExactAnswer SolveExact(const TExactProblem& problem, const TFloatBasis* start) {
  return SolveFrom(problem, start, true);
}

TExactAnswer SolveExactByTableau(const TExactProblem& problem, const TFloatBasis* start) {
  return SolveFrom(problem, start, false);
}
