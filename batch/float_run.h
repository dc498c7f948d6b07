#pragma once
// One file of a simplex-batch call without its exact part: the Start command's run on it (panel
// lines, error text, final workspace), its outcome, and the JSON object that reports it. Plain
// C++ on the standard library and JSON: simplex-batch reaches GMP only through the exact module
// (exact_module.h), loaded when --exact asks for it.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "batch/exact_text.h"
#include "platform/zeroed_storage.h"
#include "solver/workspace.h"
#include "ui/start_command.h"

struct TFloatRun {
  std::string file;                // as given
  std::string path;                // as opened: made absolute, as the window's dialog gives it
  std::vector<std::string> panel;  // the output panel's lines (UTF-8)
  std::string errorText;           // the error box's text; empty when the run completed
  TZeroedPtr<TWorkspace> state;    // the final workspace of a completed run
};

// RunFloat: one press of Start on `file` (made absolute first), with `arbiter` deciding a run
// that the acceptance test does not pass. Never throws an error of the run: it is kept in
// errorText.
TFloatRun RunFloat(const std::string& file, IExactArbiter* arbiter);

// The arbiter's verdict from the exact part's text (nullopt when it has no checked answer): it
// confirms the float outcome when the exact part proved it (not after the cap); the values are
// the rationals "p/q" rounded to 80 bits (p and q each correctly rounded, then divided).
std::optional<TExactVerdict> VerdictOfExact(const std::optional<TExactText>& exact, bool capped);

TRunOutcome FloatOutcome(const TFloatRun& run);

// The float run's final basis as the exact part starts from it: basic columns by position
// (n + e is phase 1's artificial column of equation e), and the equations phase 1 dropped, by
// their numbers as read.
std::vector<int> FinalBasisColumns(const TWorkspace& ws);
std::vector<int> DroppedEquations(const TWorkspace& ws);

// The JSON object of one file (fields in a fixed order), with the exact part when given.
nlohmann::ordered_json JsonReport(const TFloatRun& run, const TExactText* exact);
