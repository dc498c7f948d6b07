#pragma once
// One press of Start on a problem file, through the real Start command (problem file -> run
// log -> output panel), and what its panel and run log say.

#include <string>
#include <vector>

#include "tests/crosscheck/problem_generator.h"

// How an error ended the command: which of the tool's error types it was.
enum class TErrorKind { None, InOut, Capacity, Math, IterationLimit, Range, Unstable };

struct TOurRun {
  bool completed = false;  // false: an error ended the command (`error` holds its message)
  std::string error;
  TErrorKind errorKind = TErrorKind::None;
  int ioCode = 0;             // the code of an EInOutError
  bool outcomeShown = false;  // whether the panel ends with the result of one outcome
  TOutcome outcome = TOutcome::Optimum;
  long double zShown = 0;  // the objective value of the panel (3 decimals)
  // Half a unit in the last digit the panel shows: 0.0005, or in the exponent form of
  // magnitudes from 2^120 up ("-8.7E+0041") that of its last mantissa digit.
  long double zShownResolution = 0.0005L;
  std::vector<long double> x;  // the listed solution, x[j - 1] for variable j
  long double phase1Z = -1;    // the last objective value of phase 1 in the run log (2 decimals)
  // A run ended at the iteration cap: the phase it was in, its iteration reports in that
  // phase, and whether a basis (as a set of columns) came back within that phase.
  int capPhase = 0;
  int capReports = 0;
  bool capBasisRepeats = false;
  std::vector<std::string> faults;  // ways in which the panel or the run log is malformed
  // A completed run decided by the exact solver (the acceptance test did not pass it, or it
  // reached the iteration cap), and whether that corrected the float outcome.
  bool decidedExactly = false;
  bool correctedExactly = false;
  std::string exactPreface;  // the exact solver's line before the result lines, if shown
};

// Runs the Start command on `problemPath` (a problem with `n` variables; n < 0: as many as the
// panel's echo says) and checks the form
// of the output panel and of the run log `problemPath + ".out"`: the run log ends with the
// result lines of its outcome, has one report more per phase than it has exchanges, every
// line ends with CR LF; the panel ends with the result of the same outcome and, at an
// optimum, lists each of the n variables exactly once. Errors of the tool's own types end the
// run with `error`; any other exception passes through.
TOurRun RunOurs(const std::string& problemPath, int n);
