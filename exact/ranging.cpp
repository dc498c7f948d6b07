#include "exact/ranging.h"

#include <cstddef>
#include <stdexcept>

#include "exact/exact_solver.h"

namespace {

using TMatrix = std::vector<std::vector<mpq_class>>;

// The basis's column k (0-based position): A's column, or a unit column for an artificial.
mpq_class BasisEntry(const TExactProblem& p, int column, std::size_t row) {
  const auto n = static_cast<std::size_t>(p.n);
  const auto j = static_cast<std::size_t>(column - 1);
  if (j < n) return p.A[row][j];
  return j - n == row ? mpq_class(1) : mpq_class(0);
}

// B^-1 by Gauss-Jordan elimination on [B | I].
TMatrix Inverse(const TExactProblem& p, const std::vector<int>& basis) {
  const auto m = static_cast<std::size_t>(p.m);
  TMatrix work(m, std::vector<mpq_class>(2 * m));
  for (std::size_t i = 0; i < m; ++i) {
    for (std::size_t k = 0; k < m; ++k) work[i][k] = BasisEntry(p, basis[k], i);
    work[i][m + i] = 1;
  }
  for (std::size_t k = 0; k < m; ++k) {
    std::size_t pivot = k;
    while (pivot < m && work[pivot][k] == 0) ++pivot;
    if (pivot == m) throw std::invalid_argument("singular basis");
    std::swap(work[pivot], work[k]);
    const mpq_class scale = work[k][k];
    for (mpq_class& entry : work[k]) entry /= scale;
    for (std::size_t i = 0; i < m; ++i) {
      if (i == k || work[i][k] == 0) continue;
      const mpq_class factor = work[i][k];
      for (std::size_t l = k; l < 2 * m; ++l) work[i][l] -= factor * work[k][l];
    }
  }
  TMatrix inverse(m);
  for (std::size_t i = 0; i < m; ++i) inverse[i].assign(work[i].begin() + p.m, work[i].end());
  return inverse;
}

// The least (upwards false) or greatest (upwards true) y(i) over the optimal duals: the duals
// with A^T y <= c and b.y = z, as a problem in standard form over y = u - w and the slacks s:
// A^T (u - w) + s = c, b.(u - w) = z. False when it is unbounded.
bool ExtremeDual(const TExactProblem& p, const mpq_class& optimum, std::size_t row, bool upwards,
                 mpq_class& extreme) {
  const auto m = static_cast<std::size_t>(p.m);
  const auto n = static_cast<std::size_t>(p.n);
  TExactProblem dual;
  dual.m = p.n + 1;
  dual.n = 2 * p.m + p.n;
  dual.A.assign(n + 1, std::vector<mpq_class>(2 * m + n));
  dual.b.assign(n + 1, mpq_class(0));
  dual.c.assign(2 * m + n, mpq_class(0));
  for (std::size_t j = 0; j < n; ++j) {
    for (std::size_t i = 0; i < m; ++i) {
      dual.A[j][i] = p.A[i][j];
      dual.A[j][m + i] = -p.A[i][j];
    }
    dual.A[j][2 * m + j] = 1;
    dual.b[j] = p.c[j];
  }
  for (std::size_t i = 0; i < m; ++i) {
    dual.A[n][i] = p.b[i];
    dual.A[n][m + i] = -p.b[i];
  }
  dual.b[n] = optimum;
  // Minimised: -y(i) for the greatest, y(i) for the least.
  dual.c[row] = upwards ? -1 : 1;
  dual.c[m + row] = upwards ? 1 : -1;
  const TExactAnswer answer = SolveExact(dual, nullptr);
  if (answer.status == TExactStatus::Infeasible) {
    throw std::invalid_argument("no optimal dual");
  }
  if (answer.status == TExactStatus::Unbounded) return false;
  extreme = upwards ? mpq_class(-answer.objective) : answer.objective;
  return true;
}

void SetEnd(TRangeEnd& end, const mpq_class& value, const mpq_class& objective, int variable) {
  end.finite = true;
  end.value = value;
  end.objective = objective;
  end.variable = variable;
}

}  // namespace

TRanging RangeOptimum(const TExactProblem& p, const std::vector<int>& basis) {
  const auto m = static_cast<std::size_t>(p.m);
  const auto n = static_cast<std::size_t>(p.n);
  if (basis.size() != m) throw std::invalid_argument("basis of the wrong size");
  std::vector<int> rowOf(n + m + 1, -1);  // the basis position of a column, -1 nonbasic
  for (std::size_t k = 0; k < m; ++k) {
    if (basis[k] < 1 || static_cast<std::size_t>(basis[k]) > n + m ||
        rowOf[static_cast<std::size_t>(basis[k])] >= 0) {
      throw std::invalid_argument("not a basis");
    }
    rowOf[static_cast<std::size_t>(basis[k])] = static_cast<int>(k);
  }
  const TMatrix inverse = Inverse(p, basis);

  // Basic values, duals, reduced costs, the optimum.
  std::vector<mpq_class> xB(m, mpq_class(0));
  std::vector<mpq_class> y(m, mpq_class(0));
  mpq_class z = 0;
  for (std::size_t k = 0; k < m; ++k) {
    for (std::size_t i = 0; i < m; ++i) xB[k] += inverse[k][i] * p.b[i];
    const bool artificial = static_cast<std::size_t>(basis[k]) > n;
    if (xB[k] < 0 || (artificial && xB[k] != 0)) throw std::invalid_argument("basis infeasible");
    if (artificial) continue;
    const mpq_class& cost = p.c[static_cast<std::size_t>(basis[k] - 1)];
    z += cost * xB[k];
    for (std::size_t i = 0; i < m; ++i) y[i] += cost * inverse[k][i];
  }
  std::vector<mpq_class> d(n);
  for (std::size_t j = 0; j < n; ++j) {
    d[j] = p.c[j];
    for (std::size_t i = 0; i < m; ++i) d[j] -= y[i] * p.A[i][j];
    if (rowOf[j + 1] < 0 && d[j] < 0) throw std::invalid_argument("basis not optimal");
  }
  // alpha[k][j]: the entries of B^-1 A.
  TMatrix alpha(m, std::vector<mpq_class>(n, mpq_class(0)));
  for (std::size_t k = 0; k < m; ++k) {
    for (std::size_t j = 0; j < n; ++j) {
      for (std::size_t i = 0; i < m; ++i) {
        if (inverse[k][i] != 0) alpha[k][j] += inverse[k][i] * p.A[i][j];
      }
    }
  }

  TRanging ranging;
  ranging.values = xB;
  ranging.reducedCosts = d;
  for (std::size_t j = 0; j < n; ++j) {
    if (rowOf[j + 1] >= 0) ranging.reducedCosts[j] = 0;
  }
  for (const mpq_class& value : xB) {
    if (value == 0) ranging.degenerate = true;
  }

  // Costs. A nonbasic c(j) may rise without end and fall by d(j), where x(j) enters. A basic
  // one moves every reduced cost d(k) by -delta * alpha(r, k); the first to reach 0 enters.
  ranging.costs.resize(n);
  for (std::size_t j = 0; j < n; ++j) {
    TCostRange& range = ranging.costs[j];
    const int r = rowOf[j + 1];
    if (r < 0) {
      SetEnd(range.lower, p.c[j] - d[j], z, static_cast<int>(j) + 1);
      continue;
    }
    range.basic = true;
    const auto row = static_cast<std::size_t>(r);
    bool haveUp = false;
    bool haveDown = false;
    mpq_class up;
    mpq_class down;
    int upColumn = 0;
    int downColumn = 0;
    for (std::size_t k = 0; k < n; ++k) {
      if (rowOf[k + 1] >= 0 || alpha[row][k] == 0) continue;
      const mpq_class delta = d[k] / alpha[row][k];
      if (alpha[row][k] > 0 && (!haveUp || delta < up)) {
        haveUp = true;
        up = delta;
        upColumn = static_cast<int>(k) + 1;
      } else if (alpha[row][k] < 0 && (!haveDown || delta > down)) {
        haveDown = true;
        down = delta;
        downColumn = static_cast<int>(k) + 1;
      }
    }
    if (haveUp) SetEnd(range.upper, p.c[j] + up, z + up * xB[row], upColumn);
    if (haveDown) SetEnd(range.lower, p.c[j] + down, z + down * xB[row], downColumn);
  }

  // Right-hand sides. Moving b(i) by delta moves the basic values by delta times column i of
  // B^-1; the first to reach 0 leaves. An artificial column must stay at 0.
  ranging.rhs.resize(m);
  for (std::size_t i = 0; i < m; ++i) {
    TRhsRange& range = ranging.rhs[i];
    range.dual = y[i];
    bool haveUp = false;
    bool haveDown = false;
    mpq_class up;
    mpq_class down;
    int upColumn = 0;
    int downColumn = 0;
    for (std::size_t k = 0; k < m; ++k) {
      const mpq_class& beta = inverse[k][i];
      if (beta == 0) continue;
      const int column = basis[k];
      const bool artificial = static_cast<std::size_t>(column) > n;
      const mpq_class delta = artificial ? mpq_class(0) : mpq_class(-xB[k] / beta);
      const int leaving = artificial ? 0 : column;
      // Ties go to the smallest column (an artificial one last).
      const auto before = [&](int current) {
        return current != 0 && (leaving == 0 || current < leaving);
      };
      if (artificial || beta < 0) {
        if (!haveUp || delta < up || (delta == up && !before(upColumn))) {
          haveUp = true;
          up = delta;
          upColumn = leaving;
        }
      }
      if (artificial || beta > 0) {
        if (!haveDown || delta > down || (delta == down && !before(downColumn))) {
          haveDown = true;
          down = delta;
          downColumn = leaving;
        }
      }
    }
    if (haveUp) SetEnd(range.upper, p.b[i] + up, z + up * y[i], upColumn);
    if (haveDown) SetEnd(range.lower, p.b[i] + down, z + down * y[i], downColumn);
    range.degenerate = (haveUp && up == 0) || (haveDown && down == 0);
    range.up = y[i];
    range.down = y[i];
    if (haveUp && up == 0) range.upFinite = ExtremeDual(p, z, i, true, range.up);
    if (haveDown && down == 0) range.downFinite = ExtremeDual(p, z, i, false, range.down);
  }
  ranging.tableau = alpha;
  return ranging;
}
