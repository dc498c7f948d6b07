#include "general/answer_map.h"

namespace {

std::vector<mpq_class> Activities(const TGeneralProblem& problem, const std::vector<mpq_class>& x) {
  std::vector<mpq_class> activity(problem.rows.size());
  for (std::size_t i = 0; i < problem.rows.size(); ++i) {
    for (const auto& [j, coefficient] : problem.rows[i].terms) {
      activity[i] += coefficient * x[static_cast<std::size_t>(j)];
    }
  }
  return activity;
}

// Per row as written: the standard-form value of its row (0 for a free row).
std::vector<mpq_class> RowValues(const TStandardForm& form, const std::vector<mpq_class>& y) {
  std::vector<mpq_class> values(form.rowOf.size());
  for (std::size_t i = 0; i < form.rowOf.size(); ++i) {
    if (form.rowOf[i] >= 0) values[i] = y[static_cast<std::size_t>(form.rowOf[i])];
  }
  return values;
}

}  // namespace

std::vector<mpq_class> MapPoint(const TStandardForm& form, const std::vector<mpq_class>& point) {
  std::vector<mpq_class> x(form.variables.size());
  for (std::size_t j = 0; j < form.variables.size(); ++j) {
    x[j] = form.variables[j].shift;
    for (const auto& [column, sign] : form.variables[j].columns) {
      x[j] += sign * point[static_cast<std::size_t>(column)];
    }
  }
  return x;
}

TOriginalAnswer MapAnswer(const TGeneralProblem& problem, const TStandardForm& form,
                          const TExactAnswer& answer) {
  TOriginalAnswer original;
  original.status = answer.status;
  if (answer.status == TExactStatus::Infeasible) {
    original.farkas = RowValues(form, answer.y);
    return original;
  }
  original.x = MapPoint(form, answer.x);
  original.activity = Activities(problem, original.x);
  if (answer.status == TExactStatus::Unbounded) {
    original.ray.assign(form.variables.size(), 0);
    for (std::size_t j = 0; j < form.variables.size(); ++j) {
      for (const auto& [column, sign] : form.variables[j].columns) {
        original.ray[j] += sign * answer.ray[static_cast<std::size_t>(column)];
      }
    }
    return original;
  }
  original.objective = form.sense * (answer.objective + form.constant);
  original.dual = RowValues(form, answer.y);
  for (mpq_class& dual : original.dual) dual *= form.sense;
  original.reducedCost.resize(problem.variables.size());
  for (std::size_t j = 0; j < problem.variables.size(); ++j) {
    original.reducedCost[j] = problem.variables[j].cost;
  }
  for (std::size_t i = 0; i < problem.rows.size(); ++i) {
    for (const auto& [j, coefficient] : problem.rows[i].terms) {
      original.reducedCost[static_cast<std::size_t>(j)] -= coefficient * original.dual[i];
    }
  }
  return original;
}
