#pragma once
// The iterations of a run as its run log records them: for each iteration of phase 1 and
// phase 2 the basis with its values, the nonbasis with its reduced costs, the objective value
// and the exchange, the numbers as the log writes them; and the tableaux the exact answer is
// asked for along that path.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "exact/exact_answer.h"

struct TLogIteration {
  int phase = 1;
  std::vector<int> basis;                 // basic columns in basis order
  std::vector<std::string> values;        // their values, as written
  std::vector<int> nonbasis;              // nonbasic columns in list order
  std::vector<std::string> reducedCosts;  // their reduced costs, as written
  std::string objective;                  // as written
  int leaving = 0;                        // the exchange line's columns; 0: no exchange
  int entering = 0;
};

struct TLogPath {
  int m = 0;  // equations and problem columns, from phase 1's first iteration
  int n = 0;
  std::vector<TLogIteration> iterations;
  std::vector<std::string> walk;  // phase 1's lines on artificial variables left in the basis
};

// The run log `name` as written by a run that started at `started`: empty when there is none,
// or when the file is older by more than the file system's clock may lag (a run that ended
// before it wrote its run log left an old one).
std::string ReadRunLog(const std::string& name, std::filesystem::file_time_type started);

// The iterations in `runLog` (its lines end with CR LF or LF); what is not an iteration's line
// is passed over.
TLogPath ParseRunLog(std::string_view runLog);

// The column that enters at `iteration`: its exchange's, else, when a reduced cost is
// negative as written (the run stopped there on an unbounded direction), the first most
// negative one; 0 when none does.
int EnteringColumn(const TLogIteration& iteration);

// The problems small enough for the iterations' tableaux in exact fractions.
bool TableauxInFractions(int m, int n);

// The exact answer's request for the tableaux of `path`'s iterations: one step per iteration,
// none when the problem is too large for fractions or the path too long to show them all.
std::vector<TExactPathStep> ExactPathSteps(const TLogPath& path);
