/*
 * Checks a claimed answer against the problem as stated, without solving anything.
 * VerifyOriginalAnswer picks the proof that fits the status: a feasible point with matching dual
 * bound, a contradiction from the rows, or a feasible point with an improving ray. The checks
 * share RowValue, RowBound and Combination and compute in exact rationals, so comparisons need no
 * tolerance. The first condition that fails throws ECertificateRejected; a normal return means the
 * proof holds.
 */
#include "general/original_check.h"

namespace {

[[noreturn]] void Reject(const std::string& what) { throw ECertificateRejected(what); }

// Must run before a vector from the answer is indexed, since the loops take their range from the
// problem.
void CheckSize(std::size_t got, std::size_t want, const char* what) {
  if (got != want) Reject(std::string(what) + ": falsche Anzahl");
}

// The kind decides whether a limit exists; a <= row may hold a number in `lower` that means
// nothing. A Free row has neither limit.
bool HasLower(const TGeneralRow& row) {
  return row.kind == TRowKind::Greater || row.kind == TRowKind::Equal ||
         row.kind == TRowKind::Range;
}
bool HasUpper(const TGeneralRow& row) {
  return row.kind == TRowKind::Less || row.kind == TRowKind::Equal || row.kind == TRowKind::Range;
}

mpq_class RowValue(const TGeneralRow& row, const std::vector<mpq_class>& x) {
  mpq_class value;
  for (const auto& [j, coefficient] : row.terms)
    value += coefficient * x[static_cast<std::size_t>(j)];
  return value;
}

void CheckFeasible(const TGeneralProblem& problem, const std::vector<mpq_class>& x) {
  CheckSize(x.size(), problem.variables.size(), "Variablenwerte");
  for (std::size_t j = 0; j < x.size(); ++j) {
    const TGeneralVariable& v = problem.variables[j];
    if ((v.hasLower && x[j] < v.lower) || (v.hasUpper && x[j] > v.upper)) {
      Reject("Variable " + v.name + " verletzt ihre Schranke");
    }
  }
  for (const TGeneralRow& row : problem.rows) {
    const mpq_class value = RowValue(row, x);
    if ((HasLower(row) && value < row.lower) || (HasUpper(row) && value > row.upper)) {
      Reject("Zeile " + row.name + " ist verletzt");
    }
  }
}

// Multipliers y of the rows: the sign each may have, and sum y * limit.
mpq_class RowBound(const TGeneralProblem& problem, const std::vector<mpq_class>& y) {
  // For multipliers with permitted signs, the sum is a lower bound on y times the row values at
  // any feasible point: a row >= 4 with multiplier 2 contributes 8, a row <= 5 with -3 contributes
  // -15. Zero multipliers add nothing, so a Free row must have 0.
  mpq_class sum;
  for (std::size_t i = 0; i < problem.rows.size(); ++i) {
    const TGeneralRow& row = problem.rows[i];
    if (y[i] > 0) {
      if (!HasLower(row))
        Reject("Multiplikator der Zeile " + row.name + " hat das falsche Vorzeichen");
      sum += y[i] * row.lower;
    } else if (y[i] < 0) {
      if (!HasUpper(row))
        Reject("Multiplikator der Zeile " + row.name + " hat das falsche Vorzeichen");
      sum += y[i] * row.upper;
    }
  }
  return sum;
}

// A^T y per variable.
std::vector<mpq_class> Combination(const TGeneralProblem& problem,
                                   const std::vector<mpq_class>& y) {
  std::vector<mpq_class> g(problem.variables.size());
  for (std::size_t i = 0; i < problem.rows.size(); ++i) {
    if (y[i] == 0) continue;
    for (const auto& [j, coefficient] : problem.rows[i].terms) {
      g[static_cast<std::size_t>(j)] += coefficient * y[i];
    }
  }
  return g;
}

void CheckOptimal(const TGeneralProblem& problem, const TOriginalAnswer& answer) {
  // Also confirms the length of x, which the objective sum below relies on.
  CheckFeasible(problem, answer.x);
  mpq_class value = problem.objectiveConstant;
  for (std::size_t j = 0; j < problem.variables.size(); ++j) {
    value += problem.variables[j].cost * answer.x[j];
  }
  if (value != answer.objective) Reject("Zielfunktionswert stimmt nicht mit x überein");
  CheckSize(answer.dual.size(), problem.rows.size(), "Dualwerte");
  // Maximizing is treated as minimizing the negated objective, so the duals, costs and constant
  // all change sign with it.
  const int sense = problem.maximize ? -1 : 1;
  std::vector<mpq_class> y(answer.dual);
  for (mpq_class& v : y) v *= sense;
  mpq_class bound = RowBound(problem, y) + sense * problem.objectiveConstant;
  const std::vector<mpq_class> g = Combination(problem, y);
  for (std::size_t j = 0; j < problem.variables.size(); ++j) {
    const TGeneralVariable& v = problem.variables[j];
    // What the rows leave of the cost must be covered by the variable's own bounds: a positive
    // rest is smallest at the lower bound, a negative one at the upper.
    const mpq_class d = sense * v.cost - g[j];
    if (d > 0) {
      if (!v.hasLower) Reject("reduzierte Kosten von " + v.name + " ohne untere Schranke");
      bound += d * v.lower;
    } else if (d < 0) {
      if (!v.hasUpper) Reject("reduzierte Kosten von " + v.name + " ohne obere Schranke");
      bound += d * v.upper;
    }
  }
  // No feasible point can be below `bound`, so equality proves x optimal. For max 3x with a row x
  // <= 5 and dual 3, y is -3, the bound is -15, and it equals -1 * 15.
  if (bound != sense * answer.objective)
    Reject("duale Schranke erreicht den Zielfunktionswert nicht");
}

void CheckInfeasible(const TGeneralProblem& problem, const TOriginalAnswer& answer) {
  for (const TGeneralVariable& v : problem.variables) {
    // Crossed limits are a proof by themselves, so the multipliers are then not looked at and may
    // be absent.
    if (v.hasLower && v.hasUpper && v.lower > v.upper) return;
  }
  for (const TGeneralRow& row : problem.rows) {
    if (row.kind == TRowKind::Range && row.lower > row.upper) return;
  }
  CheckSize(answer.farkas.size(), problem.rows.size(), "Farkas-Multiplikatoren");
  // The least value the combined rows demand; `upper` below becomes the most that the variables'
  // bounds let the same combination reach.
  const mpq_class lower = RowBound(problem, answer.farkas);
  const std::vector<mpq_class> g = Combination(problem, answer.farkas);
  mpq_class upper;
  for (std::size_t j = 0; j < problem.variables.size(); ++j) {
    const TGeneralVariable& v = problem.variables[j];
    if (g[j] > 0) {
      if (!v.hasUpper) Reject("Kombination unbeschränkt in " + v.name);
      upper += g[j] * v.upper;
    } else if (g[j] < 0) {
      if (!v.hasLower) Reject("Kombination unbeschränkt in " + v.name);
      upper += g[j] * v.lower;
    }
  }
  // For a row x >= 5 with x between 0 and 3 and multiplier 1, 5 > 3 is the contradiction. Equality
  // would not do, as a point could still meet both.
  if (!(lower > upper)) Reject("Farkas-Multiplikatoren beweisen keinen Widerspruch");
}

// Proves that x plus any nonnegative multiple of the ray stays feasible while the objective
// improves without end; the starting point is needed because a ray alone does not show that a
// solution exists.
void CheckUnbounded(const TGeneralProblem& problem, const TOriginalAnswer& answer) {
  CheckFeasible(problem, answer.x);
  CheckSize(answer.ray.size(), problem.variables.size(), "Strahl");
  const std::vector<mpq_class>& r = answer.ray;
  mpq_class slope;
  for (std::size_t j = 0; j < r.size(); ++j) {
    const TGeneralVariable& v = problem.variables[j];
    // A ray may not move towards a bound that exists, however far away it is; a variable with both
    // bounds must have 0 here.
    if ((v.hasLower && r[j] < 0) || (v.hasUpper && r[j] > 0)) {
      Reject("Strahl verlässt die Schranken von " + v.name);
    }
    slope += v.cost * r[j];
  }
  for (const TGeneralRow& row : problem.rows) {
    const mpq_class value = RowValue(row, r);
    // The same for rows: an = or range row must not change along the ray at all.
    if ((HasLower(row) && value < 0) || (HasUpper(row) && value > 0)) {
      Reject("Strahl verlässt die Zeile " + row.name);
    }
  }
  // A slope of 0 is refused too, since the objective would stay constant along the ray.
  if (problem.maximize ? !(slope > 0) : !(slope < 0)) {
    Reject("Strahl verbessert die Zielfunktion nicht");
  }
}

}  // namespace

void VerifyOriginalAnswer(const TGeneralProblem& problem, const TOriginalAnswer& answer) {
  switch (answer.status) {
    case TExactStatus::Optimal:
      CheckOptimal(problem, answer);
      break;
    case TExactStatus::Infeasible:
      CheckInfeasible(problem, answer);
      break;
    case TExactStatus::Unbounded:
      CheckUnbounded(problem, answer);
      break;
  }
}
