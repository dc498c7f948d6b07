/*
 * Turns the float run's final basis into an answer for the problem as written and formats it as
 * text. FinalBasisAnswer first tries to solve the basis exactly and round once at the end; when
 * that fails it hands the 80-bit column values to MapFloatAnswer, which recomputes x, objective
 * and activities and solves a dense system for the duals. The result travels in TFloatOriginal,
 * where an empty dual vector means that there are no duals. OriginalAnswerLines relies on that to
 * choose its headings.
 */
#include "general/float_answer.h"

#include <locale.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>

#include "exact/rational_rounding.h"
#include "general/answer_map.h"
#include "general/problem_text.h"
#include "platform/dense_solve.h"

namespace {

std::string ObjectiveName(const TGeneralProblem& problem) {
  return problem.objectiveName.empty() ? std::string("z") : problem.objectiveName;
}

}  // namespace

long double DecimalToLongDouble(const mpq_class& value) {
  // Created once and reused. With the process locale, a decimal comma setting would make the
  // parser stop at the point in "2.5" and return 2.
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
  return strtold_l(ExactText(value).c_str(), nullptr, cLocale);
}

TFloatOriginal MapFloatAnswer(const TGeneralProblem& problem, const TStandardForm& form,
                              TExactStatus status, const std::vector<long double>& columns,
                              const std::vector<int>& basis, const std::vector<int>& keptRows) {
  TFloatOriginal answer;
  answer.status = status;
  // Without an optimum just the status is set; the vectors stay empty, so callers must check the
  // status before indexing them.
  if (status != TExactStatus::Optimal) return answer;
  answer.x.resize(problem.variables.size());
  for (std::size_t j = 0; j < problem.variables.size(); ++j) {
    // A variable is its shift plus its signed columns: shift 2 with columns +5 and -1 gives 2 + 5
    // - 1 = 6.
    long double value = DecimalToLongDouble(form.variables[j].shift);
    for (const auto& [column, sign] : form.variables[j].columns) {
      value += static_cast<long double>(sign) * columns[static_cast<std::size_t>(column)];
    }
    answer.x[j] = value;
  }
  // Computed from the costs as written, so a maximisation needs no sign change here.
  answer.objective = DecimalToLongDouble(problem.objectiveConstant);
  for (std::size_t j = 0; j < problem.variables.size(); ++j) {
    answer.objective += DecimalToLongDouble(problem.variables[j].cost) * answer.x[j];
  }
  answer.activity.assign(problem.rows.size(), 0);
  for (std::size_t i = 0; i < problem.rows.size(); ++i) {
    for (const auto& [j, coefficient] : problem.rows[i].terms) {
      answer.activity[i] +=
          DecimalToLongDouble(coefficient) * answer.x[static_cast<std::size_t>(j)];
    }
  }
  // Duals of the standard form's equations, then per row as written (sense as written).
  const std::size_t k = basis.size();
  // B must be square to be solved; otherwise the answer goes back with its duals left empty.
  if (keptRows.size() != k) return answer;
  std::vector<std::vector<long double>> b(k, std::vector<long double>(k));
  std::vector<long double> cB(k);
  for (std::size_t p = 0; p < k; ++p) {
    const auto column = static_cast<std::size_t>(basis[p]);
    cB[p] = DecimalToLongDouble(form.problem.c[column]);
    for (std::size_t q = 0; q < k; ++q) {
      // Row q of b is the kept equation q and column p the basic column p, so the transposed solve
      // yields one y per kept equation.
      b[q][p] = DecimalToLongDouble(form.problem.A[static_cast<std::size_t>(keptRows[q])][column]);
    }
  }
  std::vector<long double> y;
  if (!SolveDenseTransposed(b, cB, y)) return answer;
  // Sized for all equations, so a dropped one keeps the dual 0.
  std::vector<long double> standardDual(form.rows.size(), 0);
  for (std::size_t q = 0; q < k; ++q) standardDual[static_cast<std::size_t>(keptRows[q])] = y[q];
  answer.dual.assign(problem.rows.size(), 0);
  for (std::size_t i = 0; i < problem.rows.size(); ++i) {
    // A negative rowOf means the row has no equation; its dual stays 0.
    if (form.rowOf[i] >= 0) {
      // Negated for a maximisation; a zero comes out as +0 either way.
      const long double value = standardDual[static_cast<std::size_t>(form.rowOf[i])];
      // Plain negation would turn +0 into -0, which could print as "-0"; subtracting from or
      // adding to 0.0L avoids that.
      answer.dual[i] = form.sense < 0 ? 0.0L - value : value + 0.0L;
    }
  }
  return answer;
}

TFloatOriginal FinalBasisAnswer(const TGeneralProblem& problem, const TStandardForm& form,
                                TExactStatus status, const std::vector<long double>& columns,
                                const std::vector<int>& basis, const std::vector<int>& dropped) {
  TExactAnswer exact;
  if (status == TExactStatus::Optimal && AnswerOfBasis(form.problem, basis, dropped, exact)) {
    const TOriginalAnswer original = MapAnswer(problem, form, exact);
    TFloatOriginal answer;
    answer.status = status;
    answer.objective = NearestLongDouble(original.objective);
    for (const mpq_class& value : original.x) answer.x.push_back(NearestLongDouble(value));
    for (const mpq_class& value : original.activity) {
      answer.activity.push_back(NearestLongDouble(value));
    }
    for (const mpq_class& value : original.dual) answer.dual.push_back(NearestLongDouble(value));
    return answer;
  }
  // No basis to answer exactly: the float values, and the duals of a basis without artificial
  // columns.
  const auto n = static_cast<int>(columns.size());
  std::vector<int> kept;
  for (int r = 1; r <= form.problem.m; ++r) {
    // Converts to 0-based: with m = 3 and equation 2 dropped, kept becomes 0, 2.
    if (std::find(dropped.begin(), dropped.end(), r) == dropped.end()) kept.push_back(r - 1);
  }
  std::vector<int> zeroBased;
  for (const int column : basis) {
    if (column >= 1 && column <= n) zeroBased.push_back(column - 1);
  }
  // An artificial column was left out above. With one real column remaining, the sizes 1 and 0
  // differ and MapFloatAnswer omits the duals.
  if (zeroBased.size() != basis.size()) kept.clear();
  return MapFloatAnswer(problem, form, status, columns, zeroBased, kept);
}

std::vector<std::string> OriginalAnswerLines(
    const TGeneralProblem& problem, const TFloatOriginal& answer,
    const std::function<std::string(long double)>& format) {
  std::vector<std::string> lines{"Lösung des Problems wie geschrieben:"};
  // Both other outcomes return before x and activity are read, which are empty then.
  switch (answer.status) {
    case TExactStatus::Infeasible:
      lines.emplace_back("Der zulässige Bereich des Problems wie geschrieben ist leer.");
      return lines;
    case TExactStatus::Unbounded:
      lines.push_back("Die Zielfunktion " + ObjectiveName(problem) +
                      (problem.maximize ? " ist nach oben unbeschränkt (Maximierung)."
                                        : " ist nach unten unbeschränkt (Minimierung)."));
      return lines;
    case TExactStatus::Optimal:
      break;
  }
  lines.push_back("Zielfunktion " + ObjectiveName(problem) +
                  (problem.maximize ? " (Maximum): " : " (Minimum): ") + format(answer.objective));
  lines.emplace_back("Variablen:");
  for (std::size_t j = 0; j < problem.variables.size(); ++j) {
    lines.push_back("  " + problem.variables[j].name + " = " + format(answer.x[j]));
  }
  if (problem.rows.empty()) return lines;
  lines.emplace_back(answer.dual.empty() ? "Zeilen (Aktivität):" : "Zeilen (Aktivität, Dualwert):");
  for (std::size_t i = 0; i < problem.rows.size(); ++i) {
    std::string line = "  " + problem.rows[i].name + ": " + format(answer.activity[i]);
    if (!answer.dual.empty()) line += "  " + format(answer.dual[i]);
    lines.push_back(line);
  }
  return lines;
}
