#include "exact/integer_tableau.h"

#include <cmath>
#include <cstddef>
#include <set>
#include <vector>

#include "exact/basis_reduction.h"
#include "exact/magnitude.h"

namespace {

// The integer-preserving tableau of phase 1's system A''.x + a = b'' (row i of A'' and b'' is
// row i of A and b times sigma(i): the least common denominator of the row, negated when
// b(i) < 0, so that b'' >= 0), with two cost rows carried through every pivot: phase 1's (the
// sum of the artificials) and phase 2's (c times gamma, the least common denominator of c).
// Stored entries are D times the true ones; D > 0 is the basis determinant up to sign.
// Columns: 0..n-1 the problem, n..n+m-1 the artificials, n+m an auxiliary column that restores
// feasibility after a start from a given basis (kept only while in use), n+m+1 the right-hand
// side.
class TIntegerTableau {
 public:
  explicit TIntegerTableau(const TExactProblem& p)
      : m_(static_cast<std::size_t>(p.m)),
        n_(static_cast<std::size_t>(p.n)),
        width_(n_ + m_ + 2),
        cells_((m_ + 2) * width_),
        basic_(m_),
        rowOf_(width_, NoRow),
        sigma_(m_),
        d_(1) {
    for (std::size_t i = 0; i < m_; ++i) {
      mpz_class scale = CommonDenominator(p.A[i], p.b[i].get_den());
      if (sgn(p.b[i]) < 0) scale = -scale;
      sigma_[i] = scale;
      for (std::size_t j = 0; j < n_; ++j) At(i, j) = ScaledToInteger(p.A[i][j], scale);
      At(i, n_ + i) = 1;
      At(i, Rhs()) = ScaledToInteger(p.b[i], scale);
      basic_[i] = n_ + i;
      rowOf_[n_ + i] = i;
      for (std::size_t j = 0; j < n_; ++j) At(Phase1Row(), j) -= At(i, j);
      At(Phase1Row(), Rhs()) -= At(i, Rhs());
    }
    gamma_ = CommonDenominator(p.c);
    for (std::size_t j = 0; j < n_; ++j) At(Phase2Row(), j) = ScaledToInteger(p.c[j], gamma_);
    SetUnits();
  }

  std::size_t Rows() const { return m_; }
  std::size_t Columns() const { return n_; }
  std::size_t Auxiliary() const { return n_ + m_; }
  std::size_t Rhs() const { return n_ + m_ + 1; }
  std::size_t Phase1Row() const { return m_; }
  std::size_t Phase2Row() const { return m_ + 1; }
  std::size_t Basic(std::size_t row) const { return basic_[row]; }
  bool IsBasic(std::size_t column) const { return rowOf_[column] != NoRow; }
  bool IsArtificial(std::size_t column) const { return column >= n_ && column < n_ + m_; }
  mpz_class& At(std::size_t row, std::size_t column) { return cells_[row * width_ + column]; }
  const mpz_class& At(std::size_t row, std::size_t column) const {
    return cells_[row * width_ + column];
  }
  const mpz_class& D() const { return d_; }
  // The true value of a stored entry.
  mpq_class Value(std::size_t row, std::size_t column) const {
    mpq_class value(At(row, column), d_);
    value.canonicalize();
    return value;
  }
  const mpz_class& Sigma(std::size_t row) const { return sigma_[row]; }
  // The unit of a column for the pricing, as a power of 2: its largest entry once every row is
  // scaled to a largest entry of 1 (the auxiliary column: 1).
  long Unit(std::size_t column) const { return unit_[column]; }
  const mpz_class& Gamma() const { return gamma_; }

  // The auxiliary column as -D in `rows`, 0 elsewhere and in both cost rows: the column of
  // minus the sum of those rows' basic columns (costs included), so the tableau stays what
  // the pivots of its original columns make of it.
  void SetAuxiliary(const std::vector<std::size_t>& rows) {
    for (std::size_t i = 0; i < m_ + 2; ++i) At(i, Auxiliary()) = 0;
    for (const std::size_t i : rows) At(i, Auxiliary()) = -d_;
    auxiliaryInUse_ = true;
  }
  void DropAuxiliary() { auxiliaryInUse_ = false; }

  // Exchange: column s enters at row r (At(r, s) != 0). Every other row i becomes
  // (T(i, j) * T(r, s) - T(i, s) * T(r, j)) / D, an exact division; row r stays; D := T(r, s),
  // then the whole tableau is negated if that made D negative. A column basic elsewhere is
  // D times a unit column before and T(r, s) times it after, so it is set, not computed.
  void Pivot(std::size_t r, std::size_t s) {
    const mpz_class p = At(r, s);
    const std::size_t leaving = basic_[r];
    for (std::size_t i = 0; i < m_ + 2; ++i) {
      if (i == r) continue;
      const mpz_class factor = At(i, s);
      for (std::size_t j = 0; j < width_; ++j) {
        if (j == Auxiliary() && !auxiliaryInUse_) continue;
        if (j != s && j != leaving && rowOf_[j] != NoRow) {
          if (rowOf_[j] == i) At(i, j) = p;
          continue;
        }
        mpz_class& cell = At(i, j);
        mpz_mul(cell.get_mpz_t(), cell.get_mpz_t(), p.get_mpz_t());
        if (sgn(factor) != 0)
          mpz_submul(cell.get_mpz_t(), factor.get_mpz_t(), At(r, j).get_mpz_t());
        mpz_divexact(cell.get_mpz_t(), cell.get_mpz_t(), d_.get_mpz_t());
      }
    }
    d_ = p;
    rowOf_[leaving] = NoRow;
    rowOf_[s] = r;
    basic_[r] = s;
    if (sgn(d_) < 0) {
      d_ = -d_;
      for (mpz_class& cell : cells_) mpz_neg(cell.get_mpz_t(), cell.get_mpz_t());
    }
  }

 private:
  void SetUnits() {
    unit_.assign(width_, 0);
    std::vector<bool> seen(n_, false);
    for (std::size_t i = 0; i < m_; ++i) {
      long double rowLargest = 0;
      bool any = false;
      for (std::size_t j = 0; j < n_; ++j) {
        if (sgn(At(i, j)) == 0) continue;
        const long double size = Log2(At(i, j).get_mpz_t());
        if (!any || size > rowLargest) rowLargest = size;
        any = true;
      }
      unit_[n_ + i] = -std::lround(rowLargest);
      for (std::size_t j = 0; j < n_; ++j) {
        if (sgn(At(i, j)) == 0) continue;
        const long size = std::lround(Log2(At(i, j).get_mpz_t()) - rowLargest);
        if (!seen[j] || size > unit_[j]) unit_[j] = size;
        seen[j] = true;
      }
    }
  }

  std::size_t m_;
  std::size_t n_;
  std::size_t width_;
  std::vector<mpz_class> cells_;
  std::vector<std::size_t> basic_;
  std::vector<std::size_t> rowOf_;  // the row of a basic column, NoRow for a nonbasic one
  std::vector<mpz_class> sigma_;
  mpz_class gamma_;
  mpz_class d_;
  bool auxiliaryInUse_ = false;
  std::vector<long> unit_;  // log2 of the largest entry of each column, rows scaled to 1
};

// The steepest-edge measure of column j against reduced cost `cost` (stored, so D times the
// true one), with every variable measured in its column's unit u: log2 of
// cost^2 / (D^2 u(j)^2 + sum of T(i, j)^2 u(basic i)^2), the squared rate of change of the
// objective per unit of distance along the edge. D cancels out of the ratio; the units make
// the choice independent of the scales the problem is written in.
long double EdgeScore(const TIntegerTableau& t, std::size_t j, const mpz_class& cost) {
  std::vector<TMagnitude> terms;
  terms.reserve(t.Rows() + 1);
  terms.push_back(Magnitude(t.D().get_mpz_t()));
  terms.back().exponent += t.Unit(j);
  for (std::size_t i = 0; i < t.Rows(); ++i) {
    terms.push_back(Magnitude(t.At(i, j).get_mpz_t()));
    terms.back().exponent += t.Unit(t.Basic(i));
  }
  return 2.0L * Log2(cost.get_mpz_t()) - Log2SumOfSquares(terms);
}

// Ratio test for entering column s: the row with the least T(i, rhs) / T(i, s) over
// T(i, s) > 0; ties go to row `preferred` (when it is one of them), then to the smallest basic
// column. NoRow when no entry is positive.
std::size_t LeavingRow(const TIntegerTableau& t, std::size_t s, std::size_t preferred = NoRow) {
  std::size_t best = NoRow;
  mpz_class left;
  mpz_class right;
  for (std::size_t i = 0; i < t.Rows(); ++i) {
    if (sgn(t.At(i, s)) <= 0) continue;
    if (best != NoRow) {
      mpz_mul(left.get_mpz_t(), t.At(i, t.Rhs()).get_mpz_t(), t.At(best, s).get_mpz_t());
      mpz_mul(right.get_mpz_t(), t.At(best, t.Rhs()).get_mpz_t(), t.At(i, s).get_mpz_t());
      const int order = cmp(left, right);
      if (order > 0) continue;
      if (order == 0 && (best == preferred || (i != preferred && t.Basic(i) > t.Basic(best)))) {
        continue;
      }
    }
    best = i;
  }
  return best;
}

// The pricing of one simplex run: steepest edge, or the smallest-index rule while the steps
// stall.
class TPricing {
 public:
  // The entering column among `count` columns from 0 whose `improves` holds (nonbasic ones),
  // with `cost(j)` its stored reduced cost (or the rate that stands for it); count when none.
  template <typename Improves, typename Cost>
  std::size_t Choose(const TIntegerTableau& t, std::size_t count, Improves improves,
                     Cost cost) const {
    std::size_t best = count;
    long double bestScore = 0;
    for (std::size_t j = 0; j < count; ++j) {
      if (t.IsBasic(j) || !improves(j)) continue;
      if (stalled_ >= StallLimit) return j;
      const long double score = EdgeScore(t, j, cost(j));
      if (best == count || score > bestScore) {
        best = j;
        bestScore = score;
      }
    }
    return best;
  }

  // Records an exchange at row r; call before the pivot.
  void Step(const TIntegerTableau& t, std::size_t r) {
    stalled_ = sgn(t.At(r, t.Rhs())) == 0 ? stalled_ + 1 : 0;
  }

 private:
  int stalled_ = 0;
};

// Simplex iterations on cost row `row` over the problem columns until optimal or until an
// entering column has no positive entry (`*unbounded` receives it). Phase 1 stops as soon as
// the sum of the artificials is 0. Returns the number of exchanges.
int Iterate(TIntegerTableau& t, std::size_t row, std::size_t* unbounded) {
  int exchanges = 0;
  TPricing pricing;
  for (;;) {
    if (row == t.Phase1Row() && sgn(t.At(row, t.Rhs())) == 0) return exchanges;
    const std::size_t s = pricing.Choose(
        t, t.Columns(), [&](std::size_t j) { return sgn(t.At(row, j)) < 0; },
        [&](std::size_t j) -> const mpz_class& { return t.At(row, j); });
    if (s == t.Columns()) return exchanges;
    const std::size_t r = LeavingRow(t, s);
    if (r == NoRow) {
      *unbounded = s;
      return exchanges;
    }
    pricing.Step(t, r);
    t.Pivot(r, s);
    ++exchanges;
  }
}

// From a basis with negative values: the auxiliary column enters at the row of the most
// negative value, which makes every value >= 0, and then leaves again by minimising its own
// value over the system with artificials (where x = 0, a = b'' is feasible, so the minimum is
// 0). Problem and artificial columns may enter. Returns the number of exchanges.
int RestoreFeasibility(TIntegerTableau& t) {
  std::vector<std::size_t> negative;
  std::size_t worst = NoRow;
  for (std::size_t i = 0; i < t.Rows(); ++i) {
    if (sgn(t.At(i, t.Rhs())) >= 0) continue;
    negative.push_back(i);
    if (worst == NoRow || t.At(i, t.Rhs()) < t.At(worst, t.Rhs())) worst = i;
  }
  if (negative.empty()) return 0;
  t.SetAuxiliary(negative);
  t.Pivot(worst, t.Auxiliary());
  int exchanges = 1;
  TPricing pricing;
  for (;;) {
    const std::size_t r = [&] {
      for (std::size_t i = 0; i < t.Rows(); ++i) {
        if (t.Basic(i) == t.Auxiliary()) return i;
      }
      return NoRow;
    }();
    if (r == NoRow) break;
    std::size_t s = t.Auxiliary();
    if (sgn(t.At(r, t.Rhs())) == 0) {
      // At 0 already: out at its own row, for any column with a nonzero entry there (one
      // exists, as the basis stays nonsingular without the auxiliary column).
      for (std::size_t j = 0; j < t.Auxiliary() && s == t.Auxiliary(); ++j) {
        if (!t.IsBasic(j) && sgn(t.At(r, j)) != 0) s = j;
      }
      t.Pivot(r, s);
      ++exchanges;
      break;
    }
    // Lowering the auxiliary value: its rate along column j is -T(r, j) / D.
    s = pricing.Choose(
        t, t.Auxiliary(), [&](std::size_t j) { return sgn(t.At(r, j)) > 0; },
        [&](std::size_t j) -> const mpz_class& { return t.At(r, j); });
    const std::size_t leave = LeavingRow(t, s, r);
    pricing.Step(t, leave);
    t.Pivot(leave, s);
    ++exchanges;
  }
  t.DropAuxiliary();
  return exchanges;
}

// Pivots the given basic columns (1-based; n + e is the artificial column of equation e) in,
// each at a row whose artificial is still basic and belongs neither to an equation in
// `dropped` nor to an artificial in `columns`. Columns that are out of range, repeated or
// dependent on those before stay out. True when all went in.
bool PivotInBasis(TIntegerTableau& t, const std::vector<int>& columns,
                  const std::vector<int>& dropped) {
  const std::size_t m = t.Rows();
  const std::size_t n = t.Columns();
  std::vector<bool> reserved(m, false);
  std::set<int> seen;
  bool complete = true;
  for (const int column : columns) {
    if (column < 1 || static_cast<std::size_t>(column) > n + m || !seen.insert(column).second) {
      complete = false;
    } else if (static_cast<std::size_t>(column) > n) {
      reserved[static_cast<std::size_t>(column) - n - 1] = true;
    }
  }
  for (const int equation : dropped) {
    if (equation < 1 || static_cast<std::size_t>(equation) > m) {
      complete = false;
    } else {
      reserved[static_cast<std::size_t>(equation) - 1] = true;
    }
  }
  std::set<int> done;
  for (const int column : columns) {
    if (column < 1 || static_cast<std::size_t>(column) > n || !done.insert(column).second) {
      continue;
    }
    const auto q = static_cast<std::size_t>(column) - 1;
    std::size_t row = NoRow;
    for (std::size_t i = 0; i < m && row == NoRow; ++i) {
      if (t.IsArtificial(t.Basic(i)) && !reserved[t.Basic(i) - n] && sgn(t.At(i, q)) != 0) row = i;
    }
    if (row == NoRow) {
      complete = false;
      continue;
    }
    t.Pivot(row, q);
  }
  return complete;
}

bool PrimalFeasible(const TIntegerTableau& t) {
  for (std::size_t i = 0; i < t.Rows(); ++i) {
    if (sgn(t.At(i, t.Rhs())) < 0) return false;
  }
  return true;
}

// Whether a feasible tableau is final as it stands: the sum of the artificials is 0, no
// artificial is basic in a row with a nonzero problem entry, and no problem column has a
// negative price; or the sum is positive and no problem column can lower it.
bool IsFinal(const TIntegerTableau& t) {
  const bool empty = sgn(t.At(t.Phase1Row(), t.Rhs())) != 0;
  const std::size_t row = empty ? t.Phase1Row() : t.Phase2Row();
  for (std::size_t j = 0; j < t.Columns(); ++j) {
    if (sgn(t.At(row, j)) < 0) return false;
  }
  if (empty) return true;
  for (std::size_t i = 0; i < t.Rows(); ++i) {
    if (!t.IsArtificial(t.Basic(i))) continue;
    for (std::size_t j = 0; j < t.Columns(); ++j) {
      if (sgn(t.At(i, j)) != 0) return false;
    }
  }
  return true;
}

// After a phase 1 that reached 0: every artificial still basic (at value 0) leaves for the
// first problem column with a nonzero entry in its row; a row with none is redundant and
// keeps its artificial, which stays 0 through every later exchange.
int DriveOutArtificials(TIntegerTableau& t) {
  int exchanges = 0;
  for (std::size_t i = 0; i < t.Rows(); ++i) {
    if (!t.IsArtificial(t.Basic(i))) continue;
    for (std::size_t j = 0; j < t.Columns(); ++j) {
      if (sgn(t.At(i, j)) != 0) {
        t.Pivot(i, j);
        ++exchanges;
        break;
      }
    }
  }
  return exchanges;
}

std::vector<mpq_class> BasicPoint(const TIntegerTableau& t) {
  std::vector<mpq_class> x(t.Columns(), mpq_class(0));
  for (std::size_t i = 0; i < t.Rows(); ++i) {
    if (t.Basic(i) < t.Columns()) x[t.Basic(i)] = t.Value(i, t.Rhs());
  }
  return x;
}

// The multipliers of cost row `row` per equation as read: the reduced cost of equation i's
// artificial column is cost(n + i) - y''(i) for the scaled rows; y(i) = sigma(i) * y''(i).
std::vector<mpq_class> Multipliers(const TIntegerTableau& t, std::size_t row, int artificialCost) {
  std::vector<mpq_class> y(t.Rows());
  for (std::size_t i = 0; i < t.Rows(); ++i) {
    y[i] = (artificialCost - t.Value(row, t.Columns() + i)) * t.Sigma(i);
  }
  return y;
}

TExactAnswer Solve(TIntegerTableau& t, const TExactProblem& p) {
  TExactAnswer answer;
  std::size_t none = t.Columns();
  int exchanges = RestoreFeasibility(t);
  exchanges += Iterate(t, t.Phase1Row(), &none);
  const mpq_class w = -t.Value(t.Phase1Row(), t.Rhs());
  if (sgn(w) > 0) {
    answer.status = TExactStatus::Infeasible;
    answer.y = Multipliers(t, t.Phase1Row(), 1);
    answer.exchanges = exchanges;
    return answer;
  }
  exchanges += DriveOutArtificials(t);
  std::size_t unbounded = t.Columns();
  exchanges += Iterate(t, t.Phase2Row(), &unbounded);
  answer.exchanges = exchanges;
  answer.x = BasicPoint(t);
  if (unbounded != t.Columns()) {
    answer.status = TExactStatus::Unbounded;
    answer.ray.assign(t.Columns(), mpq_class(0));
    answer.ray[unbounded] = 1;
    for (std::size_t i = 0; i < t.Rows(); ++i) {
      if (t.Basic(i) < t.Columns()) answer.ray[t.Basic(i)] = -t.Value(i, unbounded);
    }
    return answer;
  }
  answer.status = TExactStatus::Optimal;
  answer.y = Multipliers(t, t.Phase2Row(), 0);
  for (mpq_class& value : answer.y) value /= t.Gamma();
  for (std::size_t j = 0; j < t.Columns(); ++j) answer.objective += p.c[j] * answer.x[j];
  return answer;
}

// From any basis: feasibility restored, phase 1, phase 2; the answer with its certificate and
// the final basis.
TExactAnswer Finish(TIntegerTableau& t, const TExactProblem& p) {
  TExactAnswer answer = Solve(t, p);
  for (std::size_t i = 0; i < t.Rows(); ++i)
    answer.basis.push_back(static_cast<int>(t.Basic(i)) + 1);
  return answer;
}

}  // namespace

bool FinalAtStart(const TExactProblem& problem, const TFloatBasis& start, TExactAnswer& answer) {
  TIntegerTableau t(problem);
  if (!PivotInBasis(t, start.columns, start.dropped) || !PrimalFeasible(t) || !IsFinal(t)) {
    return false;
  }
  answer = Finish(t, problem);
  return true;
}

TExactAnswer SolveOnTableau(const TExactProblem& problem, const std::vector<int>& columns) {
  TIntegerTableau t(problem);
  PivotInBasis(t, columns, {});
  return Finish(t, problem);
}
