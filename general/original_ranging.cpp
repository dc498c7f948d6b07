#include "general/original_ranging.h"

#include <cstddef>

#include "exact/ranging.h"

namespace {

// An end of a range along a direction (its value the step t) as written: the number as written
// at base + t, and the objective as written, sense * (c.x + constant), where the step also moves
// the constant by t * constantRate.
TOriginalRangeEnd EndAsWritten(const TGeneralProblem& problem, const TStandardForm& form,
                               const TRangeEnd& end, const mpq_class& base,
                               const mpq_class& constantRate) {
  TOriginalRangeEnd written;
  if (!end.finite) return written;
  written.finite = true;
  written.value = base + end.value;
  written.objective = form.sense * (end.objective + form.constant + end.value * constantRate);
  if (end.variable > 0) {
    written.name =
        OriginalNameOfColumn(problem, form.columns[static_cast<std::size_t>(end.variable - 1)]);
  }
  return written;
}

// The standard-form column (0-based) of kind `kind` for row `row` as written, -1 if none.
int ColumnOf(const TStandardForm& form, TColumnKind kind, int row) {
  for (std::size_t k = 0; k < form.columns.size(); ++k) {
    if (form.columns[k].kind == kind && form.columns[k].index == row) return static_cast<int>(k);
  }
  return -1;
}

// The equation of the standard form that holds a range row's own s + t = h - g.
std::size_t RangeEquationOf(const TStandardForm& form, int row) {
  for (std::size_t r = 0; r < form.rows.size(); ++r) {
    if (form.rows[r].kind == TRowOrigin::Range && form.rows[r].index == row) return r;
  }
  return form.rows.size();
}

}  // namespace

const std::string& OriginalNameOfColumn(const TGeneralProblem& problem,
                                        const TColumnOrigin& origin) {
  const auto index = static_cast<std::size_t>(origin.index);
  switch (origin.kind) {
    case TColumnKind::Variable:
    case TColumnKind::Negated:
    case TColumnKind::FreePlus:
    case TColumnKind::FreeMinus:
    case TColumnKind::BoundSlack:
      return problem.variables[index].name;
    default:
      return problem.rows[index].name;
  }
}

TOriginalRanging RangeAsWritten(const TGeneralProblem& problem, const TStandardForm& form,
                                const std::vector<int>& basis) {
  const TOptimalBasis at(form.problem, basis);
  const auto m = static_cast<std::size_t>(form.problem.m);
  const auto n = static_cast<std::size_t>(form.problem.n);
  TOriginalRanging ranging;
  for (const mpq_class& value : at.Values()) {
    if (value == 0) ranging.degenerate = true;
  }

  // A cost as written moves sense * sign on each of its variable's columns, and the constant
  // by sense * shift (objective as written = sense * (c.x + constant)).
  for (std::size_t j = 0; j < problem.variables.size(); ++j) {
    const TVariableMap& map = form.variables[j];
    std::vector<mpq_class> direction(n, mpq_class(0));
    for (const auto& [column, sign] : map.columns) {
      direction[static_cast<std::size_t>(column)] = form.sense * sign;
    }
    const TCostRange range = at.CostRange(direction);
    const mpq_class& cost = problem.variables[j].cost;
    const mpq_class constantRate = form.sense * map.shift;
    TOriginalCostRange& written = ranging.costs.emplace_back();
    written.value = cost;
    written.basic = range.basic;
    written.lower = EndAsWritten(problem, form, range.lower, cost, constantRate);
    written.upper = EndAsWritten(problem, form, range.upper, cost, constantRate);
  }

  // A row's limit moves the right-hand side of its equation (the shifts stay); a range row's
  // upper limit h moves both of its equations (terms + s = h, s + t = h - g), its lower limit g
  // only the second, by -1.
  for (std::size_t i = 0; i < problem.rows.size(); ++i) {
    const TGeneralRow& row = problem.rows[i];
    if (form.rowOf[i] < 0) continue;
    const auto own = static_cast<std::size_t>(form.rowOf[i]);
    std::vector<mpq_class> direction(m, mpq_class(0));
    TOriginalRhsRange& written = ranging.rhs.emplace_back();
    written.row = static_cast<int>(i);
    switch (row.kind) {
      case TRowKind::Less:
        written.limit = TRangedLimit::Upper;
        written.value = row.upper;
        direction[own] = 1;
        break;
      case TRowKind::Greater:
        written.limit = TRangedLimit::Lower;
        written.value = row.lower;
        direction[own] = 1;
        break;
      case TRowKind::Range: {
        const int ii = static_cast<int>(i);
        const bool slackBasic = at.Basic(ColumnOf(form, TColumnKind::RangeSlack, ii) + 1);
        const bool restBasic = at.Basic(ColumnOf(form, TColumnKind::RangeRest, ii) + 1);
        const std::size_t rest = RangeEquationOf(form, ii);
        if (!slackBasic && !restBasic) {
          // s = t = 0: both limits hold (g = h); they move together.
          written.limit = TRangedLimit::Both;
          written.value = row.upper;
          direction[own] = 1;
        } else if (slackBasic && !restBasic) {
          // t = 0: the lower limit holds.
          written.limit = TRangedLimit::Lower;
          written.value = row.lower;
          direction[rest] = -1;
        } else {
          written.limit = TRangedLimit::Upper;
          written.value = row.upper;
          direction[own] = 1;
          direction[rest] = 1;
        }
        break;
      }
      default:  // Equal
        written.limit = TRangedLimit::Both;
        written.value = row.upper;
        direction[own] = 1;
        break;
    }
    const TRhsRange range = at.RhsRange(direction);
    written.dual = form.sense * range.dual;
    written.lower = EndAsWritten(problem, form, range.lower, written.value, 0);
    written.upper = EndAsWritten(problem, form, range.upper, written.value, 0);
    written.degenerate = range.degenerate;
    // The standard form minimises: a rate that is not finite is +infinity upwards and
    // -infinity downwards there, and the other way round as written for a maximisation.
    written.downFinite = range.downFinite;
    written.upFinite = range.upFinite;
    if (range.downFinite) written.down = form.sense * range.down;
    if (range.upFinite) written.up = form.sense * range.up;
  }
  return ranging;
}
