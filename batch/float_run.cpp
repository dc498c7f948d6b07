/*
 * Runs the Start command on one file without a window, keeps what it leaves behind, and reports
 * that as JSON. RunFloat stores either the final workspace or an error text, and FloatOutcome
 * reads the error text first, because a failed run has no workspace to look into. JsonReport
 * follows the same order and touches the workspace only after the outcome is known not to be an
 * error.
 */
#include "batch/float_run.h"

#include <cstddef>
#include <exception>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/errors.h"
#include "run/headless_window.h"
#include "run/start_command.h"

namespace {

// FILE as a full path, as the window's dialog gives it.
std::string FullPath(const std::string& path) {
  std::error_code failed;
  // The overload with an error code reports a failure there instead of throwing, and the path is
  // then used as given.
  const std::filesystem::path full = std::filesystem::absolute(path, failed);
  return failed ? path : full.string();
}

}  // namespace

TFloatRun RunFloat(const std::string& file) {
  TFloatRun run;
  run.file = file;
  run.path = FullPath(file);
  TFixedChooser chooser(run.path);
  TLinePanel panel;
  TFocusCounter focus;
  TZeroedPtr<TWorkspace> state = MakeZeroed<TWorkspace>();
  try {
    RunStartCommand(chooser, panel, focus, state.get());
    // Reached only when the command returns normally; after an exception run.state stays null.
    run.state = std::move(state);
  } catch (const std::exception& error) {
    // The tool's own errors carry their German message as what().
    run.errorText = ErrorBoxText(error.what());
  }
  // Taken after the try block, so a failed run keeps the lines it had written before the error.
  run.panel = std::move(panel.lines);
  return run;
}

TRunOutcome FloatOutcome(const TFloatRun& run) {
  if (!run.errorText.empty()) return TRunOutcome::Error;
  if (run.state->infeasible) return TRunOutcome::Infeasible;
  if (run.state->unbounded) return TRunOutcome::Unbounded;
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

nlohmann::ordered_json JsonReport(const TFloatRun& run, const TExactText* exact) {
  nlohmann::ordered_json report;
  report["file"] = run.file;
  const TRunOutcome outcome = FloatOutcome(run);
  report["status"] = RunOutcomeName(outcome);
  if (outcome == TRunOutcome::Error) {
    report["message"] = run.errorText;
  } else {
    const TWorkspace& ws = *run.state;
    // Dropped equations are added back to give the count as read: 3 rows left and 1 dropped report
    // m as 4, while "basis" lists 3 columns.
    report["m"] = ws.m + ws.trace.droppedCount;
    report["n"] = ws.n;
    if (outcome == TRunOutcome::Optimal) {
      // JSON numbers are doubles: the 80-bit values are rounded to the nearest one here.
      report["objective"] = static_cast<double>(ws.z);
      // Variables outside the basis keep the value 0. With n = 4 and the basis 2, 5, only x[1] is
      // set, from xB(1); column 5 lies beyond n and is skipped.
      std::vector<double> x(ws.n, 0.0);
      for (int k = 1; k <= ws.m; ++k) {
        const int column = ws.basisList(k);
        if (column >= 1 && column <= ws.n) {
          x[static_cast<std::size_t>(column - 1)] = static_cast<double>(ws.xB(k));
        }
      }
      report["x"] = x;
    }
    report["basis"] = FinalBasisColumns(ws);
    report["iterations"] = {ws.trace.phase1Exchanges, ws.trace.phase2Exchanges};
    report["dropped_equations"] = DroppedEquations(ws);
    report["cycling"] = ws.trace.cycling;
  }
  if (exact != nullptr) report["exact"] = ExactJson(*exact);
  return report;
}
