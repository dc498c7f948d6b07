#pragma once
// One file of a simplex-batch call in one process, exact part included: the cross-check and the
// benchmarks use it. simplex-batch itself runs the float part (float_run.h) and loads the exact
// part as a module only when --exact asks for it (exact_module.h).

#include <optional>
#include <string>

#include "batch/exact_part.h"
#include "batch/float_run.h"

struct TFileRun : TFloatRun {
  std::optional<TExactPart> exact;  // asked for, and the problem could be read
};

// The float run's outcome and final basis, for the exact part.
TFloatVerdict Verdict(const TFloatRun& run);

// The arbiter in process: the exact part (exact_part.h) in this process.
class TInProcessArbiter final : public IExactArbiter {
 public:
  std::optional<TExactVerdict> Decide(const std::string& path, const TWorkspace& ws,
                                      bool capped) override;
};

// RunFile: one press of Start on `file` (made absolute first); then, when `exact` is set and
// the file reads as a problem, the exact answer, started from the run's final basis when the
// run completed, and verified. Never throws an error of the run: it is kept in errorText.
TFileRun RunFile(const std::string& file, bool exact);
