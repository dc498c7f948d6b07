#include "exact/ranging.h"

#include <cstddef>
#include <stdexcept>
#include <utility>

#include "exact/basis_reduction.h"

namespace {

using TMatrix = TRationalMatrix;

// The rate at which the optimum changes as b(i) moves by t * direction (direction +1 or -1,
// t > 0 and small): the dual y(i) of a basis that stays optimal for b + t * direction * e(i),
// reached from the optimal basis by dual simplex exchanges in the rows whose basic value is 0,
// the only ones such a move can make negative (an exchange there moves no value, so the set of
// these rows stays the same). Leaving: the most negative row; after a run of exchanges that
// leave the duals' objective where it is, the infeasible row of the smallest basic column
// until it moves again. Entering: the least ratio d(j) / |alpha(r, j)|, ties to the smallest
// column. (Bland's rule cannot cycle, and every other exchange raises the objective.) Phase 1's
// artificial column, basic in a redundant equation, must stay at 0: it leaves at either sign and
// never returns. False when no column can enter: there is no feasible point on that side.
//
// The rows are kept on integers, each entry det times the true one (see TIntegerReduction),
// with the reduced costs times det * gamma (gamma: the common denominator of the costs); only
// the problem's columns and column i of B^-1 (the move's effect on the basic values) are
// carried.
class TOneSidedRate {
 public:
  //   reduction  [A | b | I] brought to the basis, on integers
  //   costs      det * gamma times the reduced costs of [A | b | I] (b's column unused)
  //   zeroRows   the basis positions whose value is 0
  TOneSidedRate(std::size_t n, const std::vector<int>& basis, const TIntegerReduction& reduction,
                const std::vector<mpz_class>& costs, const mpz_class& gamma,
                const std::vector<std::size_t>& zeroRows)
      : n_(n),
        basis_(basis),
        reduction_(reduction),
        costs_(costs),
        gamma_(gamma),
        zeroRows_(zeroRows) {}

  bool Rate(std::size_t i, int direction, mpq_class& rate) const {
    constexpr int StallLimit = 8;
    // The columns carried: the problem's, but those basic in a row whose value is not 0 (their
    // entries in the rows here are 0 and stay 0, and they never enter), then B^-1 e(i).
    std::vector<bool> positiveBasic(n_ + 1, false);
    for (const int column : basis_) {
      if (static_cast<std::size_t>(column) <= n_)
        positiveBasic[static_cast<std::size_t>(column)] = true;
    }
    std::vector<int> basic;  // the basic column of each row (1-based; > n: an artificial)
    for (const std::size_t k : zeroRows_) {
      basic.push_back(basis_[k]);
      if (static_cast<std::size_t>(basis_[k]) <= n_) {
        positiveBasic[static_cast<std::size_t>(basis_[k])] = false;
      }
    }
    std::vector<std::size_t> carried;           // the problem column (0-based) of each carried one
    std::vector<std::size_t> local(n_ + 1, 0);  // a column's (1-based) place among them
    for (std::size_t j = 0; j < n_; ++j) {
      if (positiveBasic[j + 1]) continue;
      local[j + 1] = carried.size();
      carried.push_back(j);
    }
    const std::size_t columns = carried.size();
    const std::size_t width = columns + 1;
    const std::size_t rhs = columns;
    const std::size_t source = n_ + 1 + i;
    std::vector<std::vector<mpz_class>> rows;
    for (const std::size_t k : zeroRows_) {
      const std::vector<mpz_class>& full = reduction_.rows[k];
      std::vector<mpz_class>& row = rows.emplace_back();
      row.reserve(width);
      for (const std::size_t j : carried) row.push_back(full[j]);
      row.push_back(full[source]);
    }
    std::vector<mpz_class> cost;
    cost.reserve(width);
    for (const std::size_t j : carried) cost.push_back(costs_[j]);
    cost.push_back(costs_[source]);
    mpz_class det = reduction_.det;
    std::vector<bool> isBasic(columns, false);  // by carried place
    for (const int column : basic) {
      if (static_cast<std::size_t>(column) <= n_)
        isBasic[local[static_cast<std::size_t>(column)]] = true;
    }
    int stalled = 0;
    for (;;) {
      // The value of row r's basic column moves by t * sign(r).
      const auto sign = [&](std::size_t r) { return sgn(rows[r][rhs]) * direction; };
      std::size_t leave = rows.size();
      for (std::size_t r = 0; r < rows.size(); ++r) {
        const bool artificial = static_cast<std::size_t>(basic[r]) > n_;
        if (sign(r) >= 0 && !(artificial && sign(r) != 0)) continue;
        // Stalled: the smallest basic column; else the largest move.
        const bool better = leave == rows.size() ||
                            (stalled >= StallLimit ? basic[r] < basic[leave]
                                                   : mpz_cmpabs(rows[r][rhs].get_mpz_t(),
                                                                rows[leave][rhs].get_mpz_t()) > 0);
        if (better) leave = r;
      }
      if (leave == rows.size()) break;
      const std::vector<mpz_class>& pivotRow = rows[leave];
      // The entering column's entry has the sign of the leaving value.
      const int wanted = sign(leave);
      std::size_t enter = columns;
      for (std::size_t j = 0; j < columns; ++j) {
        if (isBasic[j] || sgn(pivotRow[j]) != wanted) continue;
        // cost(j) / |entry(j)| < cost(enter) / |entry(enter)|
        if (enter == columns ||
            cmp(cost[j] * abs(pivotRow[enter]), cost[enter] * abs(pivotRow[j])) < 0) {
          enter = j;
        }
      }
      if (enter == columns) return false;
      stalled = sgn(cost[enter]) == 0 ? stalled + 1 : 0;
      const mpz_class pivot = pivotRow[enter];
      for (std::size_t r = 0; r < rows.size(); ++r) {
        if (r != leave) FractionFreeUpdate(rows[r], pivotRow, enter, det);
      }
      FractionFreeUpdate(cost, pivotRow, enter, det);
      det = pivot;
      if (sgn(det) < 0) {
        det = -det;
        for (std::vector<mpz_class>& row : rows) {
          for (mpz_class& entry : row) mpz_neg(entry.get_mpz_t(), entry.get_mpz_t());
        }
        for (mpz_class& entry : cost) mpz_neg(entry.get_mpz_t(), entry.get_mpz_t());
      }
      if (static_cast<std::size_t>(basic[leave]) <= n_) {
        isBasic[local[static_cast<std::size_t>(basic[leave])]] = false;
      }
      isBasic[enter] = true;
      basic[leave] = static_cast<int>(carried[enter]) + 1;
    }
    // Column i of B^-1 costs 0: its reduced cost is -y(i).
    rate = mpq_class(-cost[rhs], det * gamma_);
    rate.canonicalize();
    return true;
  }

 private:
  std::size_t n_;
  const std::vector<int>& basis_;
  const TIntegerReduction& reduction_;
  const std::vector<mpz_class>& costs_;
  const mpz_class& gamma_;
  const std::vector<std::size_t>& zeroRows_;
};

// c times gamma, a multiple of its denominator: an integer.
mpz_class ScaledCost(const mpq_class& c, const mpz_class& gamma) {
  mpz_class scaled;
  mpz_divexact(scaled.get_mpz_t(), gamma.get_mpz_t(), c.get_den_mpz_t());
  return scaled * c.get_num();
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
  // [A | b | I] brought to the basis: B^-1 A, the basic values, B^-1. Column n + e of A (phase
  // 1's artificial column of equation e) is column n + e of [A | b | I], 0-based.
  TMatrix rows(m);
  for (std::size_t i = 0; i < m; ++i) {
    rows[i] = p.A[i];
    rows[i].push_back(p.b[i]);
    rows[i].resize(n + 1 + m, mpq_class(0));
    rows[i][n + 1 + i] = 1;
  }
  std::vector<std::size_t> columns;
  for (const int column : basis) {
    const auto j = static_cast<std::size_t>(column);
    columns.push_back(j <= n ? j - 1 : j);
  }
  TIntegerReduction integers;
  if (!ReduceToBasis(rows, columns, integers)) throw std::invalid_argument("singular basis");
  const std::size_t width = n + 1 + m;
  const TMatrix reduced = Fractions(integers);
  TMatrix inverse(m);
  for (std::size_t k = 0; k < m; ++k) {
    inverse[k].assign(reduced[k].begin() + static_cast<std::ptrdiff_t>(n + 1), reduced[k].end());
  }

  // Basic values, duals, reduced costs, the optimum.
  std::vector<mpq_class> xB(m);
  std::vector<mpq_class> y(m, mpq_class(0));
  mpq_class z = 0;
  for (std::size_t k = 0; k < m; ++k) {
    xB[k] = reduced[k][n];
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
  TMatrix alpha(m);
  for (std::size_t k = 0; k < m; ++k) {
    alpha[k].assign(reduced[k].begin(), reduced[k].begin() + static_cast<std::ptrdiff_t>(n));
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

  // The one-sided prices work on integers: det * gamma times the reduced costs of [A | b | I],
  // D c(j) gamma minus the basic costs times gamma times D B^-1 A (an artificial costs 0).
  std::vector<std::size_t> zeroRows;
  for (std::size_t k = 0; k < m; ++k) {
    if (xB[k] == 0) zeroRows.push_back(k);
  }
  mpz_class gamma = 1;
  for (const mpq_class& cost : p.c)
    mpz_lcm(gamma.get_mpz_t(), gamma.get_mpz_t(), cost.get_den_mpz_t());
  std::vector<mpz_class> scaledCosts(width, mpz_class(0));
  for (std::size_t j = 0; j < n; ++j) {
    scaledCosts[j] = ScaledCost(p.c[j], gamma) * integers.det;
  }
  for (std::size_t k = 0; k < m; ++k) {
    const auto column = static_cast<std::size_t>(basis[k]);
    if (column > n) continue;
    const mpz_class basicCost = ScaledCost(p.c[column - 1], gamma);
    for (std::size_t j = 0; j < width; ++j) {
      mpz_submul(scaledCosts[j].get_mpz_t(), basicCost.get_mpz_t(),
                 integers.rows[k][j].get_mpz_t());
    }
  }
  const TOneSidedRate oneSided(n, basis, integers, scaledCosts, gamma, zeroRows);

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
    if (haveUp && up == 0) range.upFinite = oneSided.Rate(i, 1, range.up);
    if (haveDown && down == 0) range.downFinite = oneSided.Rate(i, -1, range.down);
  }
  ranging.tableau = alpha;
  return ranging;
}
