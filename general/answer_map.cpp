/*
 * Turns exact results about the standard form into results about the problem as written, and
 * builds such a result from a bare basis. AnswerOfBasis solves for the primal values and the duals
 * by exact elimination and fills a TExactAnswer. MapAnswer takes a TExactAnswer and carries points
 * back through the shifts and signed columns of the form, and row multipliers back through its
 * rowOf table. The functions share no state, and the sign rules they must meet stand in the
 * header.
 */
#include "general/answer_map.h"

#include <algorithm>
#include <cstddef>

#include "exact/basis_reduction.h"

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

bool AnswerOfBasis(const TExactProblem& problem, const std::vector<int>& basis,
                   const std::vector<int>& dropped, TExactAnswer& answer) {
  const auto m = static_cast<std::size_t>(problem.m);
  const auto n = static_cast<std::size_t>(problem.n);
  // With m = 3 and equation 2 dropped, kept is {0, 2} and k = 2, so the basis must have exactly
  // two columns.
  std::vector<std::size_t> kept;  // 0-based
  for (std::size_t i = 0; i < m; ++i) {
    if (std::find(dropped.begin(), dropped.end(), static_cast<int>(i) + 1) == dropped.end()) {
      kept.push_back(i);
    }
  }
  const std::size_t k = kept.size();
  if (basis.size() != k) return false;
  // B over the kept equations (q) and the basis positions (p).
  TRationalMatrix b(k, std::vector<mpq_class>(k));
  for (std::size_t p = 0; p < k; ++p) {
    const int column = basis[p];
    // This check must precede the indexing of A here and of c further down, which rely on it.
    if (column < 1 || static_cast<std::size_t>(column) > n + m) return false;
    for (std::size_t q = 0; q < k; ++q) {
      // With n = 4, column 6 is the artificial column of equation index 6 - 4 - 1 = 1. If that
      // equation was dropped, the column is all zeros and B is singular.
      b[q][p] = static_cast<std::size_t>(column) <= n
                    ? problem.A[kept[q]][static_cast<std::size_t>(column - 1)]
                    : mpq_class(static_cast<std::size_t>(column) - n - 1 == kept[q] ? 1 : 0);
    }
  }
  // [B | b] and [B^T | c_B] brought to their first k columns.
  TRationalMatrix primal(k);
  TRationalMatrix dual(k);
  for (std::size_t q = 0; q < k; ++q) {
    primal[q] = b[q];
    primal[q].push_back(problem.b[kept[q]]);
    // Row q of B^T is column q of B, so its right-hand side is the cost of basis[q].
    for (std::size_t p = 0; p < k; ++p) dual[q].push_back(b[p][q]);
    const auto column = static_cast<std::size_t>(basis[q]);
    dual[q].push_back(column <= n ? problem.c[column - 1] : mpq_class(0));
  }
  std::vector<std::size_t> first(k);
  for (std::size_t p = 0; p < k; ++p) first[p] = p;
  TRationalMatrix values;
  TRationalMatrix duals;
  // `answer` is first written after both reductions succeed, so a failure leaves it as the caller
  // passed it.
  if (!ReduceToBasis(primal, first, values) || !ReduceToBasis(dual, first, duals)) return false;
  answer = TExactAnswer();
  answer.status = TExactStatus::Optimal;
  answer.basis = basis;
  answer.x.assign(n, mpq_class(0));
  answer.y.assign(m, mpq_class(0));
  for (std::size_t p = 0; p < k; ++p) {
    const auto column = static_cast<std::size_t>(basis[p]);
    if (column <= n) answer.x[column - 1] = values[p][k];
    // Here p counts kept equations, while in values[p] it counts basis positions. The two orders
    // are unrelated, hence kept[p] for y and basis[p] for x.
    answer.y[kept[p]] = duals[p][k];
  }
  answer.objective = 0;
  for (std::size_t j = 0; j < n; ++j) {
    if (answer.x[j] != 0) answer.objective += problem.c[j] * answer.x[j];
  }
  return true;
}

std::vector<mpq_class> MapPoint(const TStandardForm& form, const std::vector<mpq_class>& point) {
  std::vector<mpq_class> x(form.variables.size());
  for (std::size_t j = 0; j < form.variables.size(); ++j) {
    // A shift of 3 and columns of signs 1 and -1 at 5 and 2 give 3 + 5 - 2 = 6.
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
    // The multipliers are not scaled by the sense, since a proof of infeasibility does not involve
    // the objective.
    original.farkas = RowValues(form, answer.y);
    return original;
  }
  original.x = MapPoint(form, answer.x);
  original.activity = Activities(problem, original.x);
  if (answer.status == TExactStatus::Unbounded) {
    original.ray.assign(form.variables.size(), 0);
    for (std::size_t j = 0; j < form.variables.size(); ++j) {
      for (const auto& [column, sign] : form.variables[j].columns) {
        // A ray is a direction, so the shift that MapPoint adds is left out.
        original.ray[j] += sign * answer.ray[static_cast<std::size_t>(column)];
      }
    }
    return original;
  }
  // The constant is added before the sense is applied: sense -1, objective -12 and constant 2 give
  // 10.
  original.objective = form.sense * (answer.objective + form.constant);
  original.dual = RowValues(form, answer.y);
  // This must precede the reduced costs below, which combine the duals with costs as written.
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
