#pragma once
// Small problems for the solver tests, and a helper that solves one with its run log in a
// temporary folder.

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/fp_check.h"
#include "platform/text_file.h"
#include "solver/simplex_solver.h"
#include "tests/support/test_support.h"

// A problem as the reader leaves it: rows of A with b as their last entry, and the costs.
struct TProblem {
  TWorkspace w;
  TProblem(TCount m, TCount n, std::initializer_list<std::initializer_list<TReal>> rows,
           std::initializer_list<TReal> costs) {
    w.m = m;
    w.n = n;
    int i = 0;
    for (const auto& row : rows) {
      ++i;
      int j = 0;
      for (const TReal value : row) {
        ++j;
        if (j <= n) {
          w.A(i, j) = value;
        } else {
          w.b(i) = value;
        }
      }
    }
    int j = 0;
    for (const TReal value : costs) w.c(++j) = value;
  }
};

// The outcome of one SolveTwoPhase: the run log it wrote and the panel lines.
struct TSolveResult {
  std::string log;
  std::vector<std::string> panel;
};

// Solves `problem` in place; the run log is written to a fresh file and read back. An error
// of the solver leaves the log closed with what was written and is raised again. A `runPath`
// that is given receives the run's path.
inline TSolveResult Solve(TWorkspace& w, TRunPath* runPath = nullptr) {
  TTempDir dir;
  TFakePanel panel;
  const std::string path = dir.File("run.out");
  {
    TTextFileWriter log(path);
    ClearFpFlags();
    try {
      SolveTwoPhase(w, log, panel, runPath);
    } catch (...) {
      log.Close();
      throw;
    }
    log.Close();
  }
  return {ReadBytes(path), panel.lines};
}
