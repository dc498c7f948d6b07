#pragma once
// The exact part of one file, in exact rational arithmetic (GMP): the answer read, found and
// checked from the problem file, started from the float run's final basis.

#include <optional>
#include <string>
#include <vector>

#include "batch/exact_text.h"
#include "exact/exact_solver.h"

struct TExactPart {
  std::string errorText;  // not empty: no checked answer (the text says why)
  TExactAnswer answer;    // checked against the problem as read
  bool proven = false;    // it confirms the float run's outcome (for an optimum: its basis)
};

// The float run as the exact part sees it.
struct TFloatVerdict {
  TRunOutcome outcome = TRunOutcome::Error;
  TFloatBasis basis;  // the final basis of a completed run
};

// SolveExactly: the exact answer for the problem file `path`, started from the float run's final
// basis when the run completed, and verified; nullopt when the file does not read as a problem
// and the float run ended in that reading error. Raises only std::bad_alloc from reading.
std::optional<TExactPart> SolveExactly(const std::string& path, const TFloatVerdict& run);

// The part with its values written as text.
TExactText AsText(const TExactPart& part);
