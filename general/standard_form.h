#pragma once
// The conversion of a problem as written into the equality standard form min c.x, A.x = b,
// x >= 0, in exact rational arithmetic, with a record of each step and of where every column
// and row of the standard form comes from.
//
// Variables (x as written, x' its column(s) in the standard form):
//   fixed (l = u)             x = l, no column (the value goes into b and the constant)
//   lower bound l             x = l + x'        (l = 0 needs no shift)
//   l and u                   x = l + x', and a row x' + s = u - l with a slack s
//   only an upper bound u     x = u - x'
//   free                      x = x'+ - x'-     (two columns)
// Rows (after the substitution, terms as written, right-hand side moved by the shifts):
//   <= h     terms + s = h  (slack)          >= g    terms - s = g  (surplus)
//   = e      terms = e                       range [g, h]: terms + s = h, s + t = h - g
//   free rows (further N rows of an MPS file) have no limit and are left out.
// Maximisation negates the costs; the objective constant (with the shifts' share) is kept
// aside: objective as written = sense * (c.x + constant), sense = -1 for a maximisation.

#include <gmpxx.h>

#include <string>
#include <vector>

#include "exact/exact_problem.h"
#include "general/general_problem.h"
#include "platform/errors.h"

enum class TStepKind {
  Maximisation,  // costs negated
  Constant,      // objective constant kept aside
  Fixed,         // fixed variables replaced by their value
  Shift,         // lower bounds other than 0 shifted to 0
  UpperOnly,     // x = u - x' for variables with only an upper bound
  Free,          // free variables split into two columns
  UpperBound,    // upper bounds as rows with a slack
  Slack,         // slack columns for <= rows
  Surplus,       // surplus columns for >= rows
  Range,         // ranges as a row plus a bounded slack
  FreeRow,       // rows without limits left out
};

// One step of the conversion: what it did, to which rows or variables (names as written),
// and how many rows and columns it added (negative: removed).
struct TConversionStep {
  TStepKind kind = TStepKind::Maximisation;
  std::vector<std::string> names;
  int rowsAdded = 0;
  int columnsAdded = 0;
};

// Where a column of the standard form comes from.
enum class TColumnKind {
  Variable,
  Negated,
  FreePlus,
  FreeMinus,
  Slack,
  Surplus,
  RangeSlack,
  RangeRest,
  BoundSlack
};
struct TColumnOrigin {
  TColumnKind kind = TColumnKind::Variable;
  int index = 0;  // the variable (Variable .. FreeMinus, BoundSlack) or row (the others)
};

// Where a row of the standard form comes from.
enum class TRowOrigin { Row, Range, UpperBound };
struct TStandardRow {
  TRowOrigin kind = TRowOrigin::Row;
  int index = 0;  // the row as written (Row, Range) or the variable (UpperBound)
};

// x as written = shift + sum of sign * x'(column); columns 0-based.
struct TVariableMap {
  mpq_class shift;
  std::vector<std::pair<int, int>> columns;  // (column, sign +1 or -1)
};

struct TStandardForm {
  TExactProblem problem;                // m, n, A, b, c of the standard form
  int sense = 1;                        // -1 for a maximisation
  mpq_class constant;                   // objective as written = sense * (c.x + constant)
  std::vector<TVariableMap> variables;  // one per variable as written
  std::vector<int> rowOf;               // per row as written: its row of the standard form, -1
  std::vector<TColumnOrigin> columns;   // per column of the standard form
  std::vector<TStandardRow> rows;       // per row of the standard form
  std::vector<TConversionStep> steps;   // in the order they were taken
};

// The converted problem does not fit the workspace; the message names the converted sizes and
// what each kind of conversion added.
class EConvertedCapacityError : public EError {
 public:
  using EError::EError;
  const char* Kind() const noexcept override { return "converted_capacity"; }
};

// ConvertToStandardForm: the standard form of `problem`, exact.
//   throws  EConvertedCapacityError when m > 50, n > 100 or m + n > 100
TStandardForm ConvertToStandardForm(const TGeneralProblem& problem);

// The German name of a standard-form column for the map and the run log, e.g. "x'(a)",
// "x+(a)", "s(c1)" (names as written).
std::string ColumnLabel(const TGeneralProblem& problem, const TColumnOrigin& origin);
// The names of standard-form column `column` (0-based) in a picture of the problem as written:
// its axis (a variable's name, shifted or negated as its column is: "x", "y − 1", "4 − z"; else
// as ColumnLabel) and the line where it is 0 (the row's name for a slack, surplus or range
// column; "x = l" where a variable's column is 0 at its bound l; else ColumnLabel and " = 0").
std::string AxisName(const TGeneralProblem& problem, const TStandardForm& form, int column);
std::string ZeroLineName(const TGeneralProblem& problem, const TStandardForm& form, int column);
// The German text of a step, one sentence, e.g. "Schlupfvariablen für die <=-Zeilen c1, c2:
// +2 Spalten".
std::string StepText(const TConversionStep& step);
