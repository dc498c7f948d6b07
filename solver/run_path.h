#pragma once
// The path of a run as the solver records it beside the run log, when asked (the report's
// part of the run's record): every iteration of phase 1 and phase 2 with the basis and its
// values, the nonbasis and its reduced costs, the objective value and the exchange made, and
// phase 1's walk over the artificial variables left in the basis. The numbers are the solver's
// own; the texts of the run log are made from them by the same formatting (LogValueText,
// LogObjectiveText), so that a writer shows exactly what the log shows without reading it.
// Plain C++, header only.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/number_format.h"
#include "solver/workspace.h"

// The fields of the run log's iteration report: values and reduced costs, and the objective.
inline constexpr int LogValueWidth = 12;
inline constexpr int LogValueDecimals = 3;
inline constexpr int LogObjectiveWidth = 10;
inline constexpr int LogObjectiveDecimals = 2;

struct TPathIteration {
  std::vector<TReal> values;        // of the basic columns, in basis order
  std::vector<TReal> reducedCosts;  // of the nonbasic columns, in list order
  std::vector<int> basis;           // the basic columns in basis order
  std::vector<int> nonbasis;        // the nonbasic columns in list order
  TReal objective = 0;
  int phase = 1;
  int leaving = 0;  // the exchange ("Tausche leaving gegen entering"); 0: none
  int entering = 0;
  int ray = 0;  // without an exchange: the column along whose direction the objective is
                // unbounded below, where the run stopped; 0: none (the basis is optimal)
};

// Phase 1's walk over the artificial variables still basic: "Variable k muss aus der Basis",
// "Variable q kommt in die Basis", "Gleichung e war ueberfluessig !" (e numbers the equation
// as it stands at that moment).
enum class TWalkKind : std::uint8_t { Leaves, Enters, Dropped };
struct TWalkStep {
  TWalkKind kind = TWalkKind::Leaves;
  int number = 0;
};

// The run log's line of a step: the text before the number and the text after it.
inline const char* WalkTextBefore(TWalkKind kind) {
  return kind == TWalkKind::Dropped ? "Gleichung " : "Variable ";
}
inline const char* WalkTextAfter(TWalkKind kind) {
  switch (kind) {
    case TWalkKind::Leaves:
      return " muss aus der Basis";
    case TWalkKind::Enters:
      return " kommt in die Basis";
    case TWalkKind::Dropped:
      break;
  }
  return " war ueberfluessig !";
}
inline std::string WalkLine(const TWalkStep& step) {
  std::string line = WalkTextBefore(step.kind);
  AppendInt(line, step.number);
  return line + WalkTextAfter(step.kind);
}

struct TRunPath {
  int m = 0;  // equations and problem columns as phase 1 starts
  int n = 0;
  std::vector<TPathIteration> iterations;
  std::vector<TWalkStep> walk;
};

// A value or reduced cost, and an objective value, as the run log writes them, without the
// blanks that right-align them.
inline std::string LogNumberText(TReal value, int width, int decimals) {
  std::string text;
  AppendFixed(text, value, width, decimals);
  return text.substr(text.find_first_not_of(' '));
}
inline std::string LogValueText(TReal value) {
  return LogNumberText(value, LogValueWidth, LogValueDecimals);
}
inline std::string LogObjectiveText(TReal value) {
  return LogNumberText(value, LogObjectiveWidth, LogObjectiveDecimals);
}
