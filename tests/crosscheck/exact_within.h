#pragma once
// What simplex-batch --exact does for one file, in a child process with a time limit, so that a
// long exact run ends the problem's check rather than the whole cross-check.

#include <optional>
#include <string>

#include "batch/file_run.h"

struct TTimedExact {
  // The float run's verdict and the exact part as RunFile(path, true) gives them (the float
  // run's workspace holds only its outcome); nullopt when the child did not finish within the
  // limit.
  std::optional<TFileRun> run;
  double seconds = 0;  // the exact part's own time (the float run before it not counted)
};

// RunFileWithin: RunFile(path, true) in a child process, ended after `limitSeconds`.
TTimedExact RunFileWithin(const std::string& path, double limitSeconds);
