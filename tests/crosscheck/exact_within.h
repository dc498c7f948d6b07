#pragma once
// What simplex-batch --exact does for one file, in a child process with a limit of processor
// time, so that a long exact run ends the problem's check rather than the whole cross-check.
// Times are processor times of the child, which other work on a busy machine does not inflate.

#include <optional>
#include <string>

#include "batch/file_run.h"

struct TTimedExact {
  // The float run's verdict and the exact part as RunFile with the exact solver in process gives
  // them (the float run's workspace holds only its outcome); nullopt when the child did not finish
  // within the limit.
  std::optional<TFileRun> run;
  double seconds = 0;  // the exact part's own processor time (the float run not counted)
};

// RunFileWithin: RunFile with the exact solver in process, in a child process whose exact part is
// ended after `limitSeconds` of processor time (to the next whole second of the child's).
TTimedExact RunFileWithin(const std::string& path, double limitSeconds);
