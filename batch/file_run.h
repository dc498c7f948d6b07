#pragma once
// One file of a simplex-batch call: the Start command's run on it (panel lines, error text,
// final workspace) and, on request, the exact answer with its checked certificate; and the two
// ways of reporting them: the German panel lines with a summary of the exact part, and one
// JSON object.

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "exact/exact_solver.h"
#include "solver/workspace.h"

// The exact part of one file.
struct TExactPart {
  std::string errorText;  // not empty: no checked answer (the text says why)
  TExactAnswer answer;    // checked against the problem as read
  bool proven = false;    // it confirms the float run's outcome (for an optimum: its basis)
};

struct TFileRun {
  std::string file;                   // as given
  std::vector<std::string> panel;     // the output panel's lines (UTF-8)
  std::string errorText;              // the error box's text; empty when the run completed
  std::unique_ptr<TWorkspace> state;  // the final workspace of a completed run
  std::optional<TExactPart> exact;    // asked for, and the problem could be read
};

// RunFile: one press of Start on `file` (made absolute first); then, when `exact` is set and
// the file reads as a problem, the exact answer, started from the run's final basis when the
// run completed, and verified. Never throws an error of the run: it is kept in errorText.
TFileRun RunFile(const std::string& file, bool exact);

// The German summary of the exact part for the panel lines: what was found, whether it
// confirms the float run, and the certificate.
std::vector<std::string> ExactSummary(const TExactPart& exact);

// The JSON object of one file (fields in a fixed order).
nlohmann::ordered_json JsonReport(const TFileRun& run);
