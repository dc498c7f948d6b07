#include "batch/file_run.h"

#include <utility>

TFloatVerdict Verdict(const TFloatRun& run) {
  TFloatVerdict verdict;
  verdict.outcome = FloatOutcome(run);
  if (verdict.outcome != TRunOutcome::Error) {
    verdict.basis.columns = FinalBasisColumns(*run.state);
    verdict.basis.dropped = DroppedEquations(*run.state);
  }
  return verdict;
}

std::optional<TExactVerdict> TInProcessArbiter::Decide(const std::string& path,
                                                       const TWorkspace& ws, bool capped) {
  TFloatVerdict verdict;
  verdict.outcome = TRunOutcome::Optimal;
  if (ws.infeasible) verdict.outcome = TRunOutcome::Infeasible;
  if (ws.unbounded) verdict.outcome = TRunOutcome::Unbounded;
  verdict.basis.columns = FinalBasisColumns(ws);
  verdict.basis.dropped = DroppedEquations(ws);
  const std::optional<TExactPart> part = SolveExactly(path, verdict);
  if (!part) return std::nullopt;
  return VerdictOfExact(AsText(*part), capped);
}

TFileRun RunFile(const std::string& file, bool exact) {
  TFileRun run;
  TInProcessArbiter arbiter;
  static_cast<TFloatRun&>(run) = RunFloat(file, &arbiter);
  if (exact) run.exact = SolveExactly(run.path, Verdict(run));
  return run;
}
