/*
 * Recomputes one simplex tableau directly from the problem data and a list of basic columns, with
 * no pivots replayed from earlier iterations. The equations and costs of the step's phase are
 * assembled first, then reduced to the basis in rational arithmetic. Costs are priced out of the
 * reduced rows, and the results are converted to report values last. A basis that fails a check
 * returns early, before the valid flag is set or anything is filled in.
 */
#include "exact/path_tableau.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "exact/basis_reduction.h"
#include "exact/rational_rounding.h"

namespace {

using TMatrix = TRationalMatrix;

// The system of a phase: rows A | b and the costs, over the columns in play.
struct TPhaseSystem {
  TMatrix A;
  std::vector<mpq_class> b;
  std::vector<mpq_class> c;
};

TPhaseSystem PhaseSystem(const TExactProblem& p, int phase, const std::vector<int>& dropped) {
  const auto m = static_cast<std::size_t>(p.m);
  const auto n = static_cast<std::size_t>(p.n);
  TPhaseSystem system;
  if (phase == 1) {
    // Rows with b(i) < 0 negated, then the artificial columns (cost 1 each).
    system.c.assign(n + m, mpq_class(0));
    for (std::size_t i = 0; i < m; ++i) {
      // The artificial entry stays +1 after negation, so the artificials form an identity basis
      // with values |b(i)|: -x = -4 becomes x + a = 4, giving a = 4.
      const bool negate = p.b[i] < 0;
      std::vector<mpq_class> row(n + m, mpq_class(0));
      for (std::size_t j = 0; j < n; ++j) row[j] = negate ? mpq_class(-p.A[i][j]) : p.A[i][j];
      row[n + i] = 1;
      system.A.push_back(std::move(row));
      system.b.emplace_back(negate ? mpq_class(-p.b[i]) : p.b[i]);
      system.c[n + i] = 1;
    }
    return system;
  }
  system.c = p.c;
  for (std::size_t i = 0; i < m; ++i) {
    // Dropped equations are numbered from 1 while i counts from 0, hence the + 1.
    if (std::find(dropped.begin(), dropped.end(), static_cast<int>(i) + 1) != dropped.end()) {
      continue;
    }
    system.A.push_back(p.A[i]);
    system.b.push_back(p.b[i]);
  }
  return system;
}

}  // namespace

TExactTableau PathTableau(const TExactProblem& problem, const TExactPathStep& step,
                          const std::vector<int>& dropped) {
  TExactTableau tableau;
  const TPhaseSystem system = PhaseSystem(problem, step.phase, dropped);
  const std::size_t m = system.b.size();
  const std::size_t columns = system.c.size();
  // m counts the equations kept, so a phase 2 basis must be shorter by the number dropped.
  if (step.basis.size() != m || m == 0) return tableau;
  std::vector<bool> basic(columns, false);
  for (const int column : step.basis) {
    if (column < 1 || static_cast<std::size_t>(column) > columns) return tableau;
    if (basic[static_cast<std::size_t>(column - 1)]) return tableau;
    basic[static_cast<std::size_t>(column - 1)] = true;
  }
  // [A | b] brought to the basis: B^-1 A | B^-1 b.
  TMatrix rows(m);
  for (std::size_t i = 0; i < m; ++i) {
    rows[i] = system.A[i];
    rows[i].push_back(system.b[i]);
  }
  std::vector<std::size_t> columnsOfBasis;
  for (const int column : step.basis)
    columnsOfBasis.push_back(static_cast<std::size_t>(column - 1));
  TMatrix work;
  if (!ReduceToBasis(rows, columnsOfBasis, work)) return tableau;  // singular
  // Row k of the result belongs to basis position k: B^-1 B = I puts it there already.
  mpq_class objective = 0;
  // Subtracting each basic cost times its row leaves c(j) - c_B B^-1 A(j). With costs (2, 9),
  // column 1 basic and row (1, 4 | 3), this gives (0, 1) and objective 6.
  std::vector<mpq_class> reduced = system.c;
  for (std::size_t k = 0; k < m; ++k) {
    const mpq_class& cost = system.c[static_cast<std::size_t>(step.basis[k] - 1)];
    objective += cost * work[k][columns];
    for (std::size_t j = 0; j < columns; ++j) reduced[j] -= cost * work[k][j];
  }
  tableau.valid = true;
  for (std::size_t k = 0; k < m; ++k) {
    std::vector<TExactValue> row;
    row.reserve(columns);
    for (std::size_t j = 0; j < columns; ++j) row.push_back(ExactValue(work[k][j]));
    tableau.rows.push_back(std::move(row));
    tableau.values.push_back(ExactValue(work[k][columns]));
  }
  for (std::size_t j = 0; j < columns; ++j) {
    tableau.reducedCosts.push_back(basic[j] ? TExactValue{"0", 0, {}} : ExactValue(reduced[j]));
  }
  tableau.objective = ExactValue(objective);
  if (step.entering >= 1 && static_cast<std::size_t>(step.entering) <= columns) {
    const auto q = static_cast<std::size_t>(step.entering - 1);
    for (std::size_t k = 0; k < m; ++k) {
      // Only positive entries limit the entering column: value 6 over entry 2 gives 3. Other rows
      // get a default entry, which keeps ratios aligned with rows and avoids dividing by zero.
      tableau.ratios.push_back(work[k][q] > 0 ? ExactValue(work[k][columns] / work[k][q])
                                              : TExactValue{});
    }
  }
  return tableau;
}
