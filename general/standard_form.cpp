/*
 * Rewrites a linear problem with bounds, ranges and free rows as equations over nonnegative
 * columns, and names the result in German. The conversion first lists the columns and rows with
 * their origins and each variable's substitution, then checks the size, and only then allocates
 * and fills A, b and c from those lists. A step recorder collects along the way what each kind of
 * rewriting added. The naming functions work backwards from a column's origin to the problem as
 * written, so they need the same problem object that was converted.
 */
#include "general/standard_form.h"

#include <map>

#include "general/problem_text.h"
#include "solver/workspace.h"

namespace {

// Adds `name` to the step of `kind`, made when first needed; the steps keep the order of
// their kinds.
class TStepRecorder {
 public:
  // Calls of one kind accumulate: two range rows, each added with 1 and 2, end as one step with +2
  // rows and +4 columns. An empty name still creates the step, which is how the maximisation and
  // the constant are recorded.
  void Add(TStepKind kind, const std::string& name, int rows, int columns) {
    TConversionStep& step = steps_[kind];
    step.kind = kind;
    if (!name.empty()) step.names.push_back(name);
    step.rowsAdded += rows;
    step.columnsAdded += columns;
  }
  std::vector<TConversionStep> Steps() const {
    std::vector<TConversionStep> steps;
    for (const auto& entry : steps_) steps.push_back(entry.second);
    return steps;
  }

 private:
  // Sorted by enumerator value, so reordering TStepKind changes the order of the steps shown to
  // the user.
  std::map<TStepKind, TConversionStep> steps_;
};

// The minus of a negative count comes from std::to_string, so only the plus is added by hand: "+1
// Zeile", "-2 Spalten".
std::string Plural(int count, const char* one, const char* many) {
  return (count > 0 ? "+" : "") + std::to_string(count) + " " +
         (count == 1 || count == -1 ? one : many);
}

// Zero parts are dropped, and two zeros give an empty text, which the callers test to leave the
// size out altogether.
std::string AddedText(int rows, int columns) {
  std::string text;
  if (rows != 0) text = Plural(rows, "Zeile", "Zeilen");
  if (columns != 0) {
    if (!text.empty()) text += ", ";
    text += Plural(columns, "Spalte", "Spalten");
  }
  return text;
}

// There is no default case, so that a compiler with switch warnings can point out a new step kind
// that lacks a label.
std::string StepLabel(TStepKind kind) {
  switch (kind) {
    case TStepKind::Maximisation:
      return "Maximierung: Zielfunktion mit -1 multipliziert";
    case TStepKind::Constant:
      return "Konstante der Zielfunktion beiseitegelegt";
    case TStepKind::Fixed:
      return "feste Variablen durch ihren Wert ersetzt";
    case TStepKind::Shift:
      return "untere Schranken auf 0 verschoben (x = l + x')";
    case TStepKind::UpperOnly:
      return "Variablen nur mit oberer Schranke ersetzt (x = u - x')";
    case TStepKind::Free:
      return "freie Variablen geteilt (x = x+ - x-)";
    case TStepKind::UpperBound:
      return "obere Schranken als Zeilen mit Schlupfvariable (x' + u = obere - untere Schranke)";
    case TStepKind::Slack:
      return "Schlupfvariablen für <=-Zeilen";
    case TStepKind::Surplus:
      return "Überschussvariablen für >=-Zeilen";
    case TStepKind::Range:
      return "Bereiche als Zeile mit beschränkter Schlupfvariable (Zeile + s = h, s + t = h - g)";
    case TStepKind::FreeRow:
      return "Zeilen ohne Schranke weggelassen";
  }
  return {};
}

}  // namespace

// Slack rows c1 and c2 give "Schlupfvariablen für <=-Zeilen: c1, c2 (+2 Spalten)".
std::string StepText(const TConversionStep& step) {
  std::string text = StepLabel(step.kind);
  if (!step.names.empty()) {
    text += ":";
    for (std::size_t k = 0; k < step.names.size(); ++k) {
      text += (k == 0 ? " " : ", ") + step.names[k];
    }
  }
  const std::string added = AddedText(step.rowsAdded, step.columnsAdded);
  if (!added.empty()) text += " (" + added + ")";
  return text;
}

std::string ColumnLabel(const TGeneralProblem& problem, const TColumnOrigin& origin) {
  // The kind decides which list this indexes, variables or rows; a new kind must be put in the
  // matching branch here and in ZeroLineName.
  const auto index = static_cast<std::size_t>(origin.index);
  switch (origin.kind) {
    case TColumnKind::Variable:
    case TColumnKind::Negated:
      return "x'(" + problem.variables[index].name + ")";
    case TColumnKind::FreePlus:
      return "x+(" + problem.variables[index].name + ")";
    case TColumnKind::FreeMinus:
      return "x-(" + problem.variables[index].name + ")";
    case TColumnKind::BoundSlack:
      return "u(" + problem.variables[index].name + ")";
    case TColumnKind::RangeRest:
      return "t(" + problem.rows[index].name + ")";
    // Slack, Surplus and RangeSlack end here; they share the letter s because a row gets at most
    // one of them.
    default:
      return "s(" + problem.rows[index].name + ")";
  }
}

// Writes x' in terms of x by solving the substitution: x = l + x' gives x - l, and x = u - x'
// gives u - x.
std::string AxisName(const TGeneralProblem& problem, const TStandardForm& form, int column) {
  const TColumnOrigin& origin = form.columns[static_cast<std::size_t>(column)];
  const auto index = static_cast<std::size_t>(origin.index);
  if (origin.kind != TColumnKind::Variable && origin.kind != TColumnKind::Negated) {
    return ColumnLabel(problem, origin);
  }
  const std::string& name = problem.variables[index].name;
  const mpq_class& shift = form.variables[index].shift;
  if (origin.kind == TColumnKind::Negated) return ExactText(shift) + " \u2212 " + name;
  if (shift == 0) return name;
  // The operator already carries the sign, hence abs: a lower bound of -3 reads "x + 3".
  return name + (shift > 0 ? " \u2212 " : " + ") + ExactText(abs(shift));
}

std::string ZeroLineName(const TGeneralProblem& problem, const TStandardForm& form, int column) {
  const TColumnOrigin& origin = form.columns[static_cast<std::size_t>(column)];
  const auto index = static_cast<std::size_t>(origin.index);
  switch (origin.kind) {
    case TColumnKind::Variable:
    case TColumnKind::Negated:
      // With x' = 0 only the shift remains, which is the lower bound for Variable and the upper
      // bound for Negated.
      return problem.variables[index].name + " = " + ExactText(form.variables[index].shift);
    case TColumnKind::BoundSlack:
      return problem.variables[index].name + " = " + ExactText(problem.variables[index].upper);
    case TColumnKind::FreePlus:
    case TColumnKind::FreeMinus:
      return ColumnLabel(problem, origin) + " = 0";
    // Both columns of a range row return the same name, although s = 0 is its upper limit and t =
    // 0 its lower one.
    default:
      return problem.rows[index].name;
  }
}

TStandardForm ConvertToStandardForm(const TGeneralProblem& problem) {
  TStandardForm form;
  TStepRecorder steps;
  const int sense = problem.maximize ? -1 : 1;
  form.sense = sense;
  if (problem.maximize) steps.Add(TStepKind::Maximisation, {}, 0, 0);
  if (problem.objectiveConstant != 0) steps.Add(TStepKind::Constant, {}, 0, 0);

  // Columns of the variables as written.
  std::vector<int> boundRowsOf;  // variables with both bounds (not fixed)
  for (std::size_t j = 0; j < problem.variables.size(); ++j) {
    const TGeneralVariable& x = problem.variables[j];
    TVariableMap map;
    // Taken before any push_back below, so it is the index the next column will get.
    const int column = static_cast<int>(form.columns.size());
    const int jj = static_cast<int>(j);
    // Must come before the plain lower-bound case, which would also match and would create a
    // column and a bound row for a variable that cannot move.
    if (x.hasLower && x.hasUpper && x.lower == x.upper) {
      map.shift = x.lower;
      // Step sizes count against one column per variable as written, so a fixed variable removes
      // one and a free one adds one.
      steps.Add(TStepKind::Fixed, x.name, 0, -1);
    } else if (x.hasLower) {
      map.shift = x.lower;
      map.columns.emplace_back(column, 1);
      form.columns.push_back({TColumnKind::Variable, jj});
      if (x.lower != 0) steps.Add(TStepKind::Shift, x.name, 0, 0);
      if (x.hasUpper) boundRowsOf.push_back(jj);
    } else if (x.hasUpper) {
      map.shift = x.upper;
      map.columns.emplace_back(column, -1);
      form.columns.push_back({TColumnKind::Negated, jj});
      steps.Add(TStepKind::UpperOnly, x.name, 0, 0);
    } else {
      map.columns.emplace_back(column, 1);
      map.columns.emplace_back(column + 1, -1);
      // The order must match the two map entries above: plus at column, minus at column + 1.
      form.columns.push_back({TColumnKind::FreePlus, jj});
      form.columns.push_back({TColumnKind::FreeMinus, jj});
      steps.Add(TStepKind::Free, x.name, 0, 1);
    }
    // Fixed variables get an entry too, with no columns, so that form.variables keeps the indices
    // of problem.variables.
    form.variables.push_back(std::move(map));
  }

  // Rows as written, then the rows of the ranges, then those of the upper bounds.
  std::vector<int> rangeRows;
  // Free rows keep the -1; the other rows get their index below.
  form.rowOf.assign(problem.rows.size(), -1);
  for (std::size_t i = 0; i < problem.rows.size(); ++i) {
    const TGeneralRow& row = problem.rows[i];
    const int ii = static_cast<int>(i);
    if (row.kind == TRowKind::Free) {
      steps.Add(TStepKind::FreeRow, row.name, -1, 0);
      continue;
    }
    form.rowOf[i] = static_cast<int>(form.rows.size());
    form.rows.push_back({TRowOrigin::Row, ii});
    // An equality row matches none of these branches and gets no extra column.
    if (row.kind == TRowKind::Less) {
      form.columns.push_back({TColumnKind::Slack, ii});
      steps.Add(TStepKind::Slack, row.name, 0, 1);
    } else if (row.kind == TRowKind::Greater) {
      form.columns.push_back({TColumnKind::Surplus, ii});
      steps.Add(TStepKind::Surplus, row.name, 0, 1);
    } else if (row.kind == TRowKind::Range) {
      form.columns.push_back({TColumnKind::RangeSlack, ii});
      form.columns.push_back({TColumnKind::RangeRest, ii});
      rangeRows.push_back(ii);
      steps.Add(TStepKind::Range, row.name, 1, 2);
    }
  }
  // Appended only after all written rows, so that these keep their relative order at the top of
  // the standard form.
  for (const int i : rangeRows) form.rows.push_back({TRowOrigin::Range, i});
  for (const int j : boundRowsOf) {
    form.rows.push_back({TRowOrigin::UpperBound, j});
    form.columns.push_back({TColumnKind::BoundSlack, j});
    steps.Add(TStepKind::UpperBound, problem.variables[static_cast<std::size_t>(j)].name, 1, 1);
  }
  // Rows and columns as written plus the sums of the steps' counts give the sizes m and n below.
  form.steps = steps.Steps();

  const auto m = static_cast<long long>(form.rows.size());
  const auto n = static_cast<long long>(form.columns.size());
  // Checked before the dense matrix is allocated. The sum can fail alone: 10 <=-rows and 30
  // variables with two different bounds give m = 40 and n = 70, together 110 against a limit of
  // 100.
  if (m > MaxRows || n > MaxCols || m + n > MaxCols) {
    std::string message = "Das umgeformte Problem ist zu groß: " + std::to_string(m) +
                          " Gleichungen, " + std::to_string(n) + " Variablen, zusammen " +
                          std::to_string(m + n) + " (erlaubt: höchstens " +
                          std::to_string(MaxRows) + " Gleichungen, " + std::to_string(MaxCols) +
                          " Variablen, zusammen " + std::to_string(MaxCols) +
                          "). Wie geschrieben: " + std::to_string(problem.rows.size()) +
                          " Zeilen, " + std::to_string(problem.variables.size()) + " Variablen";
    for (const TConversionStep& step : form.steps) {
      const std::string added = AddedText(step.rowsAdded, step.columnsAdded);
      if (!added.empty()) message += "; " + StepLabel(step.kind) + ": " + added;
    }
    throw EConvertedCapacityError(message + ".");
  }

  TExactProblem& p = form.problem;
  p.m = static_cast<int>(m);
  p.n = static_cast<int>(n);
  // Entries start at zero, so the code below writes only the nonzero ones.
  p.A.assign(static_cast<std::size_t>(m), std::vector<mpq_class>(static_cast<std::size_t>(n)));
  p.b.assign(static_cast<std::size_t>(m), 0);
  p.c.assign(static_cast<std::size_t>(n), 0);

  // Costs and the constant.
  form.constant = sense * problem.objectiveConstant;
  for (std::size_t j = 0; j < problem.variables.size(); ++j) {
    const mpq_class cost = sense * problem.variables[j].cost;
    // Maximising 3x + 5 with x >= 2 gives cost -3 and constant -5 - 6 = -11; at x' = 0 the written
    // objective is -1 * -11 = 11.
    form.constant += cost * form.variables[j].shift;
    for (const auto& [column, sign] : form.variables[j].columns) {
      p.c[static_cast<std::size_t>(column)] += sign * cost;
    }
  }
  // The rows.
  for (std::size_t r = 0; r < form.rows.size(); ++r) {
    const TStandardRow& origin = form.rows[r];
    std::vector<mpq_class>& a = p.A[r];
    if (origin.kind == TRowOrigin::Row) {
      const TGeneralRow& row = problem.rows[static_cast<std::size_t>(origin.index)];
      // Equality rows take their value from upper; a range does too, since its slack measures the
      // distance down from h.
      p.b[r] = row.kind == TRowKind::Greater ? row.lower : row.upper;
      for (const auto& [j, coefficient] : row.terms) {
        const TVariableMap& map = form.variables[static_cast<std::size_t>(j)];
        // For 2x + y <= 10 with x >= 3 and y >= 0 the right-hand side becomes 10 - 6 = 4. A fixed
        // variable acts on the row only here, as it has no columns.
        p.b[r] -= coefficient * map.shift;
        for (const auto& [column, sign] : map.columns) {
          a[static_cast<std::size_t>(column)] += sign * coefficient;
        }
      }
    } else if (origin.kind == TRowOrigin::UpperBound) {
      const TGeneralVariable& x = problem.variables[static_cast<std::size_t>(origin.index)];
      p.b[r] = x.upper - x.lower;
      // columns[0] exists, with sign +1, because only the lower-bound branch above fills
      // boundRowsOf.
      a[static_cast<std::size_t>(
          form.variables[static_cast<std::size_t>(origin.index)].columns[0].first)] = 1;
    } else {
      const TGeneralRow& row = problem.rows[static_cast<std::size_t>(origin.index)];
      p.b[r] = row.upper - row.lower;
    }
  }
  // Slack, surplus and range columns.
  for (std::size_t k = 0; k < form.columns.size(); ++k) {
    const TColumnOrigin& origin = form.columns[k];
    // For BoundSlack this is the index of a variable, not of a row.
    const int row = origin.index;
    switch (origin.kind) {
      case TColumnKind::Slack:
        // rowOf cannot be -1 here, since slack and surplus columns are made only for rows that
        // were kept.
        p.A[static_cast<std::size_t>(form.rowOf[static_cast<std::size_t>(row)])][k] = 1;
        break;
      case TColumnKind::Surplus:
        p.A[static_cast<std::size_t>(form.rowOf[static_cast<std::size_t>(row)])][k] = -1;
        break;
      case TColumnKind::RangeSlack:
      case TColumnKind::RangeRest:
        for (std::size_t r = 0; r < form.rows.size(); ++r) {
          const bool own = form.rows[r].kind == TRowOrigin::Row && form.rows[r].index == row;
          const bool range = form.rows[r].kind == TRowOrigin::Range && form.rows[r].index == row;
          // s stands in both equations, t only in the second. For 2 <= x + y <= 7 they are x + y +
          // s = 7 and s + t = 5, so s stays at most 5 and x + y at least 2.
          if (range || (own && origin.kind == TColumnKind::RangeSlack)) p.A[r][k] = 1;
        }
        break;
      case TColumnKind::BoundSlack:
        for (std::size_t r = 0; r < form.rows.size(); ++r) {
          if (form.rows[r].kind == TRowOrigin::UpperBound && form.rows[r].index == row) {
            p.A[r][k] = 1;
          }
        }
        break;
      // The variables' own columns were already filled from the row terms and bound rows.
      default:
        break;
    }
  }
  return form;
}
