#pragma once
// A problem file as people write it (LP or MPS) through one press: its conversion into a
// problem file of the tool's own format, and the answer of the run on that file in the terms
// as written. Plain types only (no GMP), so that the exact module can carry both to a program
// that does not link GMP. Each call reads the file afresh.

#include <string>
#include <vector>

#include "general/general_problem.h"

// The conversion of the file: on success the standard-form problem file's text and the run
// log's conversion section (the problem as written, each step, the columns and equations of the
// standard form and the way back); otherwise the refusal's German text.
struct TGeneralConversion {
  std::string errorText;                  // not empty: read or conversion refused
  std::string standardText;               // the problem file of the tool's own format
  std::vector<std::string> sectionLines;  // the run log's conversion section
};

//   throws  EInOutError when the file cannot be read
TGeneralConversion ConvertGeneralFile(const std::string& path, TProblemFormat format);

// The float run on the standard-form file, as its final workspace holds it.
struct TGeneralFloatRun {
  int outcome = 0;                   // 0 optimal, 1 infeasible, 2 unbounded
  std::vector<long double> columns;  // optimal: the standard form's n values
  std::vector<int> basis;    // final basic columns in basis order (1-based; n + e artificial)
  std::vector<int> dropped;  // equations phase 1 dropped (1-based)
};

// One value both as exact text ("p/q" or "p") and as the nearest 80-bit real.
struct TGeneralValue {
  std::string text;
  long double value = 0;
};

struct TGeneralRowValue {
  std::string name;
  long double activity = 0;
  long double dual = 0;
};

// The answer in the terms as written.
struct TGeneralAnswer {
  std::string errorText;  // not empty: the file no longer converts (changed since)
  bool maximize = false;
  std::string objectiveName;
  int outcome = 0;  // of the float run
  // The names of the variables and the rows as written, in their order (any outcome).
  std::vector<std::string> variableNames;
  std::vector<std::string> rowNames;
  // The float run's answer (optimal): objective as written, variables, rows; duals from the
  // final basis (hasDuals false when it has no square nonsingular part).
  long double objective = 0;
  std::vector<std::pair<std::string, long double>> variables;
  std::vector<TGeneralRowValue> rows;
  bool hasDuals = false;
  std::vector<std::string> lines;  // the German lines of OriginalAnswerLines
  // The exact answer (when asked for), mapped back and checked against the problem as written.
  bool exact = false;
  std::string exactError;  // not empty: no checked answer (the verifier's or solver's reason)
  int exactOutcome = 0;
  TGeneralValue exactObjective;
  std::vector<TGeneralValue> exactX;       // optimal: per variable; unbounded: a feasible point
  std::vector<TGeneralValue> exactDuals;   // optimal: per row
  std::vector<TGeneralValue> exactFarkas;  // infeasible: per row
  std::vector<TGeneralValue> exactRay;     // unbounded: per variable
};

// `formatNumber` writes a number of the float answer's lines.
//   throws  EInOutError when the file cannot be read
TGeneralAnswer AnswerGeneralFile(const std::string& path, TProblemFormat format,
                                 const TGeneralFloatRun& run, bool exact,
                                 std::string (*formatNumber)(long double));
