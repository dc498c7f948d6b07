#pragma once
// One file of a simplex-batch call: the Start command's run on it (panel lines, error text,
// final workspace), the exact answer when asked for, and the JSON object that reports them.
// Plain C++ on the standard library and JSON: simplex-batch reaches the exact answer through
// the exact module (run/exact_loader.h), the cross-check and the benchmarks in process.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "exact/exact_answer.h"
#include "platform/zeroed_storage.h"
#include "run/exact_access.h"
#include "solver/workspace.h"

struct TFileRun {
  std::string file;                  // as given
  std::string path;                  // as opened: made absolute, as the window's dialog gives it
  std::vector<std::string> panel;    // the output panel's lines (UTF-8)
  std::string errorText;             // the error box's text; empty when the run completed
  std::string errorKind;             // then the error's kind (ErrorKind)
  TZeroedPtr<TWorkspace> state;      // the final workspace of a completed run
  std::optional<TExactReply> exact;  // asked for, and the file reads as a problem
};

// RunFile: one press of Start on `file` (made absolute first), with `arbiter` deciding what the
// acceptance test does not pass (RunStartCommand); then, when `exact` is given, the exact answer
// through it, started from the run's final basis when the run completed. Never throws an error
// of the run: it is kept in errorText.
//   throws  what exact->Solve throws
TFileRun RunFile(const std::string& file, IExactSolver* exact, IExactSolver* arbiter = nullptr);

TRunOutcome FloatOutcome(const TFileRun& run);

// The JSON object of one file (fields in a fixed order), with the exact answer when there is
// one.
nlohmann::ordered_json JsonReport(const TFileRun& run);
