/*
 * Turns a finished run's workspace into the request the exact solver starts from, reading its
 * 1-based lists by position.
 */
#include "run/exact_access.h"

TRunOutcome RunOutcomeOf(const TWorkspace& completed) {
  // Infeasible is tested first, so it wins if both flags are set; neither flag means optimal.
  if (completed.infeasible) return TRunOutcome::Infeasible;
  if (completed.unbounded) return TRunOutcome::Unbounded;
  return TRunOutcome::Optimal;
}

std::vector<int> FinalBasisColumns(const TWorkspace& ws) {
  std::vector<int> columns;
  for (int k = 1; k <= ws.m; ++k) columns.push_back(ws.basisList(k));
  return columns;
}

std::vector<int> DroppedEquations(const TWorkspace& ws) {
  std::vector<int> dropped;
  for (int k = 1; k <= ws.trace.droppedCount; ++k) dropped.push_back(ws.trace.droppedEquations(k));
  return dropped;
}

TExactRequest ExactRequestAfterRun(const std::string& path, const TWorkspace* completed) {
  TExactRequest request;
  request.path = path;
  // Without a workspace the request keeps TExactRequest's defaults for everything but the path.
  if (completed != nullptr) {
    request.floatOutcome = RunOutcomeOf(*completed);
    request.columns = FinalBasisColumns(*completed);
    request.dropped = DroppedEquations(*completed);
  }
  return request;
}
