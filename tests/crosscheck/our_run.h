#pragma once
// One press of Start on a problem file, through the real Start command (problem file -> run
// log -> output panel), and what its panel and run log say.

#include <string>
#include <vector>

#include "tests/crosscheck/problem_generator.h"

struct TOurRun {
  bool completed = false;  // false: an error ended the command (`error` holds its message)
  std::string error;
  TOutcome outcome = TOutcome::Optimum;
  long double zShown = 0;           // the objective value of the panel (3 decimals)
  std::vector<long double> x;       // the listed solution, x[j - 1] for variable j
  std::vector<std::string> faults;  // ways in which the panel or the run log is malformed
};

// Runs the Start command on `problemPath` (a problem with `n` variables) and checks the form
// of the output panel and of the run log `problemPath + ".out"`: the run log ends with the
// result lines of its outcome, has one report more per phase than it has exchanges, every
// line ends with CR LF; the panel ends with the result of the same outcome and, at an
// optimum, lists each of the n variables exactly once.
TOurRun RunOurs(const std::string& problemPath, int n);
