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

TFileRun RunFile(const std::string& file, bool exact) {
  TFileRun run;
  static_cast<TFloatRun&>(run) = RunFloat(file);
  if (exact) run.exact = SolveExactly(run.path, Verdict(run));
  return run;
}
