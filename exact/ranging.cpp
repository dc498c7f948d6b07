#include "exact/ranging.h"

#include <cstddef>
#include <stdexcept>
#include <utility>

#include "exact/basis_reduction.h"

namespace {

using TMatrix = TRationalMatrix;

// The rate at which the optimum changes as b moves by t * direction * v (direction +1 or -1,
// t > 0 and small, v a vector of integer weights over the equations, divided by `scale`): y.v
// for the duals y of a basis that stays optimal for b + t * direction * v,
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
// the problem's columns and B^-1 v (the move's effect on the basic values; for a unit vector
// e(i), column i of B^-1) are carried.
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

  //   weights  (equation, weight) for the nonzero entries of v
  bool Rate(const std::vector<std::pair<std::size_t, mpz_class>>& weights, const mpz_class& scale,
            int direction, mpq_class& rate) const {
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
    // The entry of B^-1 v in a row of [A | b | I] (v's column, a combination of I's).
    const auto source = [&](const std::vector<mpz_class>& full) {
      mpz_class entry = 0;
      for (const auto& [i, weight] : weights) {
        mpz_addmul(entry.get_mpz_t(), weight.get_mpz_t(), full[n_ + 1 + i].get_mpz_t());
      }
      return entry;
    };
    std::vector<std::vector<mpz_class>> rows;
    for (const std::size_t k : zeroRows_) {
      const std::vector<mpz_class>& full = reduction_.rows[k];
      std::vector<mpz_class>& row = rows.emplace_back();
      row.reserve(width);
      for (const std::size_t j : carried) row.push_back(full[j]);
      row.push_back(source(full));
    }
    std::vector<mpz_class> cost;
    cost.reserve(width);
    for (const std::size_t j : carried) cost.push_back(costs_[j]);
    cost.push_back(source(costs_));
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
    // The column v costs 0: its reduced cost is -y.v.
    rate = mpq_class(-cost[rhs], det * gamma_ * scale);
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

TOptimalBasis::TOptimalBasis(const TExactProblem& p, const std::vector<int>& basis)
    : basis_(basis) {
  const auto m = static_cast<std::size_t>(p.m);
  const auto n = static_cast<std::size_t>(p.n);
  if (basis.size() != m) throw std::invalid_argument("basis of the wrong size");
  rowOf_.assign(n + m + 1, -1);
  for (std::size_t k = 0; k < m; ++k) {
    if (basis[k] < 1 || static_cast<std::size_t>(basis[k]) > n + m ||
        rowOf_[static_cast<std::size_t>(basis[k])] >= 0) {
      throw std::invalid_argument("not a basis");
    }
    rowOf_[static_cast<std::size_t>(basis[k])] = static_cast<int>(k);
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
  if (!ReduceToBasis(rows, columns, integers_)) throw std::invalid_argument("singular basis");
  const std::size_t width = n + 1 + m;
  const TMatrix reduced = Fractions(integers_);
  inverse_.resize(m);
  for (std::size_t k = 0; k < m; ++k) {
    inverse_[k].assign(reduced[k].begin() + static_cast<std::ptrdiff_t>(n + 1), reduced[k].end());
  }

  // Basic values, duals, reduced costs, the optimum.
  xB_.resize(m);
  y_.assign(m, mpq_class(0));
  z_ = 0;
  for (std::size_t k = 0; k < m; ++k) {
    xB_[k] = reduced[k][n];
    const bool artificial = static_cast<std::size_t>(basis[k]) > n;
    if (xB_[k] < 0 || (artificial && xB_[k] != 0)) throw std::invalid_argument("basis infeasible");
    if (artificial) continue;
    const mpq_class& cost = p.c[static_cast<std::size_t>(basis[k] - 1)];
    z_ += cost * xB_[k];
    for (std::size_t i = 0; i < m; ++i) y_[i] += cost * inverse_[k][i];
  }
  d_.resize(n);
  for (std::size_t j = 0; j < n; ++j) {
    d_[j] = p.c[j];
    for (std::size_t i = 0; i < m; ++i) d_[j] -= y_[i] * p.A[i][j];
    if (rowOf_[j + 1] < 0 && d_[j] < 0) throw std::invalid_argument("basis not optimal");
  }
  // alpha[k][j]: the entries of B^-1 A.
  alpha_.resize(m);
  for (std::size_t k = 0; k < m; ++k) {
    alpha_[k].assign(reduced[k].begin(), reduced[k].begin() + static_cast<std::ptrdiff_t>(n));
  }

  // The one-sided prices work on integers: det * gamma times the reduced costs of [A | b | I],
  // D c(j) gamma minus the basic costs times gamma times D B^-1 A (an artificial costs 0).
  for (std::size_t k = 0; k < m; ++k) {
    if (xB_[k] == 0) zeroRows_.push_back(k);
  }
  gamma_ = 1;
  for (const mpq_class& cost : p.c)
    mpz_lcm(gamma_.get_mpz_t(), gamma_.get_mpz_t(), cost.get_den_mpz_t());
  scaledCosts_.assign(width, mpz_class(0));
  for (std::size_t j = 0; j < n; ++j) {
    scaledCosts_[j] = ScaledCost(p.c[j], gamma_) * integers_.det;
  }
  for (std::size_t k = 0; k < m; ++k) {
    const auto column = static_cast<std::size_t>(basis[k]);
    if (column > n) continue;
    const mpz_class basicCost = ScaledCost(p.c[column - 1], gamma_);
    for (std::size_t j = 0; j < width; ++j) {
      mpz_submul(scaledCosts_[j].get_mpz_t(), basicCost.get_mpz_t(),
                 integers_.rows[k][j].get_mpz_t());
    }
  }
}

TOptimalBasis::~TOptimalBasis() = default;

bool TOptimalBasis::Basic(int column) const {
  return column >= 1 && static_cast<std::size_t>(column) < rowOf_.size() &&
         rowOf_[static_cast<std::size_t>(column)] >= 0;
}

std::vector<mpq_class> TOptimalBasis::ReducedCosts() const {
  std::vector<mpq_class> reduced = d_;
  for (std::size_t j = 0; j < reduced.size(); ++j) {
    if (rowOf_[j + 1] >= 0) reduced[j] = 0;
  }
  return reduced;
}

// Moving the costs by t * delta moves every reduced cost d(k) of a nonbasic column by t * g(k),
// g(k) = delta(k) - the basic entries of delta times column k of B^-1 A; the first to reach 0
// enters (ties to the smallest column). The optimum moves by t * delta.x.
TCostRange TOptimalBasis::CostRange(const std::vector<mpq_class>& delta) const {
  const std::size_t n = d_.size();
  TCostRange range;
  std::vector<std::size_t> moved;  // the basis positions whose cost moves
  mpq_class slope = 0;             // delta.x
  for (std::size_t j = 0; j < n; ++j) {
    if (delta[j] == 0 || rowOf_[j + 1] < 0) continue;
    const auto row = static_cast<std::size_t>(rowOf_[j + 1]);
    range.basic = true;
    moved.push_back(row);
    slope += delta[j] * xB_[row];
  }
  bool haveUp = false;
  bool haveDown = false;
  mpq_class up;
  mpq_class down;
  int upColumn = 0;
  int downColumn = 0;
  for (std::size_t k = 0; k < n; ++k) {
    if (rowOf_[k + 1] >= 0) continue;
    mpq_class g = delta[k];
    for (const std::size_t row : moved) {
      const mpq_class& entry = alpha_[row][k];
      if (entry == 0) continue;
      const mpq_class& weight = delta[static_cast<std::size_t>(basis_[row] - 1)];
      if (weight == 1) {
        g -= entry;
      } else {
        g -= weight * entry;
      }
    }
    if (g == 0) continue;
    if (g < 0) {
      const mpq_class step = d_[k] / -g;  // d(k) + t g(k) >= 0 for t up to here
      if (!haveUp || step < up) {
        haveUp = true;
        up = step;
        upColumn = static_cast<int>(k) + 1;
      }
    } else {
      const mpq_class step = -d_[k] / g;  // and down to here
      if (!haveDown || step > down) {
        haveDown = true;
        down = step;
        downColumn = static_cast<int>(k) + 1;
      }
    }
  }
  if (haveUp) SetEnd(range.upper, up, z_ + up * slope, upColumn);
  if (haveDown) SetEnd(range.lower, down, z_ + down * slope, downColumn);
  return range;
}

bool TOptimalBasis::OneSidedRate(const std::vector<mpq_class>& delta, int sign,
                                 mpq_class& rate) const {
  // The weights on integers: delta times the common denominator of its entries.
  mpz_class scale = 1;
  for (const mpq_class& entry : delta) {
    if (entry != 0) mpz_lcm(scale.get_mpz_t(), scale.get_mpz_t(), entry.get_den_mpz_t());
  }
  std::vector<std::pair<std::size_t, mpz_class>> weights;
  for (std::size_t i = 0; i < delta.size(); ++i) {
    if (delta[i] == 0) continue;
    mpz_class weight;
    mpz_divexact(weight.get_mpz_t(), scale.get_mpz_t(), delta[i].get_den_mpz_t());
    weights.emplace_back(i, weight * delta[i].get_num());
  }
  const TOneSidedRate oneSided(d_.size(), basis_, integers_, scaledCosts_, gamma_, zeroRows_);
  return oneSided.Rate(weights, scale, sign, rate);
}

// Moving b by t * delta moves the basic values by t * B^-1 delta; the first to reach 0 leaves
// (ties to the smallest column, an artificial one last). An artificial column must stay at 0.
TRhsRange TOptimalBasis::RhsRange(const std::vector<mpq_class>& delta) const {
  const std::size_t m = xB_.size();
  const std::size_t n = d_.size();
  TRhsRange range;
  range.dual = 0;
  std::vector<std::size_t> moved;  // the equations whose right-hand side moves
  for (std::size_t i = 0; i < m; ++i) {
    if (delta[i] == 0) continue;
    moved.push_back(i);
    range.dual += y_[i] * delta[i];
  }
  bool haveUp = false;
  bool haveDown = false;
  mpq_class up;
  mpq_class down;
  int upColumn = 0;
  int downColumn = 0;
  // A unit direction reads column i of B^-1 as it stands.
  const bool unit = moved.size() == 1 && delta[moved[0]] == 1;
  mpq_class combined;
  for (std::size_t k = 0; k < m; ++k) {
    if (!unit) {
      combined = 0;
      for (const std::size_t i : moved) combined += inverse_[k][i] * delta[i];
    }
    const mpq_class& beta = unit ? inverse_[k][moved[0]] : combined;
    if (beta == 0) continue;
    const int column = basis_[k];
    const bool artificial = static_cast<std::size_t>(column) > n;
    const mpq_class step = artificial ? mpq_class(0) : mpq_class(-xB_[k] / beta);
    const int leaving = artificial ? 0 : column;
    // Ties go to the smallest column (an artificial one last).
    const auto before = [&](int current) {
      return current != 0 && (leaving == 0 || current < leaving);
    };
    if (artificial || beta < 0) {
      if (!haveUp || step < up || (step == up && !before(upColumn))) {
        haveUp = true;
        up = step;
        upColumn = leaving;
      }
    }
    if (artificial || beta > 0) {
      if (!haveDown || step > down || (step == down && !before(downColumn))) {
        haveDown = true;
        down = step;
        downColumn = leaving;
      }
    }
  }
  if (haveUp) SetEnd(range.upper, up, z_ + up * range.dual, upColumn);
  if (haveDown) SetEnd(range.lower, down, z_ + down * range.dual, downColumn);
  range.degenerate = (haveUp && up == 0) || (haveDown && down == 0);
  range.up = range.dual;
  range.down = range.dual;
  if (haveUp && up == 0) range.upFinite = OneSidedRate(delta, 1, range.up);
  if (haveDown && down == 0) range.downFinite = OneSidedRate(delta, -1, range.down);
  return range;
}

TRanging RangeOptimum(const TExactProblem& p, const std::vector<int>& basis) {
  const TOptimalBasis at(p, basis);
  const auto m = static_cast<std::size_t>(p.m);
  const auto n = static_cast<std::size_t>(p.n);
  TRanging ranging;
  ranging.values = at.Values();
  ranging.reducedCosts = at.ReducedCosts();
  for (const mpq_class& value : at.Values()) {
    if (value == 0) ranging.degenerate = true;
  }
  // One coefficient at a time: the unit directions, each end moved from the step to the value.
  const auto shift = [](TRangeEnd& end, const mpq_class& base) {
    if (end.finite) end.value += base;
  };
  std::vector<mpq_class> unit(n, mpq_class(0));
  ranging.costs.resize(n);
  for (std::size_t j = 0; j < n; ++j) {
    unit[j] = 1;
    TCostRange& range = ranging.costs[j] = at.CostRange(unit);
    unit[j] = 0;
    shift(range.lower, p.c[j]);
    shift(range.upper, p.c[j]);
  }
  unit.assign(m, mpq_class(0));
  ranging.rhs.resize(m);
  for (std::size_t i = 0; i < m; ++i) {
    unit[i] = 1;
    TRhsRange& range = ranging.rhs[i] = at.RhsRange(unit);
    unit[i] = 0;
    shift(range.lower, p.b[i]);
    shift(range.upper, p.b[i]);
  }
  ranging.tableau = at.Tableau();
  return ranging;
}
