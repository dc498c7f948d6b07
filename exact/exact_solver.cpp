#include "exact/exact_solver.h"

#include <cstddef>
#include <set>
#include <vector>

namespace {

// The integer-preserving tableau of phase 1's system A''.x + a = b'' (row i of A'' and b'' is
// row i of A and b times sigma(i): the least common denominator of the row, negated when
// b(i) < 0, so that b'' >= 0), with two cost rows carried through every pivot: phase 1's (the
// sum of the artificials) and phase 2's (c times gamma, the least common denominator of c).
// Stored entries are D times the true ones; D > 0 is the basis determinant up to sign.
// Columns: 0..n-1 the problem, n..n+m-1 the artificials, n+m the right-hand side.
class TIntegerTableau {
 public:
  explicit TIntegerTableau(const TExactProblem& p)
      : m_(static_cast<std::size_t>(p.m)),
        n_(static_cast<std::size_t>(p.n)),
        width_(n_ + m_ + 1),
        cells_((m_ + 2) * width_),
        basic_(m_),
        sigma_(m_),
        d_(1) {
    for (std::size_t i = 0; i < m_; ++i) {
      mpz_class scale = p.b[i].get_den();
      for (const mpq_class& a : p.A[i])
        mpz_lcm(scale.get_mpz_t(), scale.get_mpz_t(), a.get_den_mpz_t());
      if (sgn(p.b[i]) < 0) scale = -scale;
      sigma_[i] = scale;
      for (std::size_t j = 0; j < n_; ++j) At(i, j) = ScaledInteger(p.A[i][j], scale);
      At(i, n_ + i) = 1;
      At(i, Rhs()) = ScaledInteger(p.b[i], scale);
      basic_[i] = n_ + i;
      for (std::size_t j = 0; j < n_; ++j) At(Phase1Row(), j) -= At(i, j);
      At(Phase1Row(), Rhs()) -= At(i, Rhs());
    }
    gamma_ = 1;
    for (const mpq_class& cost : p.c)
      mpz_lcm(gamma_.get_mpz_t(), gamma_.get_mpz_t(), cost.get_den_mpz_t());
    for (std::size_t j = 0; j < n_; ++j) At(Phase2Row(), j) = ScaledInteger(p.c[j], gamma_);
  }

  std::size_t Rows() const { return m_; }
  std::size_t Columns() const { return n_; }
  std::size_t Rhs() const { return n_ + m_; }
  std::size_t Phase1Row() const { return m_; }
  std::size_t Phase2Row() const { return m_ + 1; }
  std::size_t Basic(std::size_t row) const { return basic_[row]; }
  bool IsArtificial(std::size_t column) const { return column >= n_; }
  mpz_class& At(std::size_t row, std::size_t column) { return cells_[row * width_ + column]; }
  const mpz_class& At(std::size_t row, std::size_t column) const {
    return cells_[row * width_ + column];
  }
  // The true value of a stored entry.
  mpq_class Value(std::size_t row, std::size_t column) const {
    mpq_class value(At(row, column), d_);
    value.canonicalize();
    return value;
  }
  const mpz_class& Sigma(std::size_t row) const { return sigma_[row]; }
  const mpz_class& Gamma() const { return gamma_; }

  // Exchange: column s enters at row r (At(r, s) != 0). Every other row i becomes
  // (T(i, j) * T(r, s) - T(i, s) * T(r, j)) / D, an exact division; row r stays; D := T(r, s),
  // then the whole tableau is negated if that made D negative.
  void Pivot(std::size_t r, std::size_t s) {
    const mpz_class p = At(r, s);
    mpz_class product;
    for (std::size_t i = 0; i < m_ + 2; ++i) {
      if (i == r) continue;
      const mpz_class factor = At(i, s);
      for (std::size_t j = 0; j < width_; ++j) {
        mpz_class& cell = At(i, j);
        mpz_mul(cell.get_mpz_t(), cell.get_mpz_t(), p.get_mpz_t());
        if (sgn(factor) != 0) {
          mpz_mul(product.get_mpz_t(), factor.get_mpz_t(), At(r, j).get_mpz_t());
          mpz_sub(cell.get_mpz_t(), cell.get_mpz_t(), product.get_mpz_t());
        }
        mpz_divexact(cell.get_mpz_t(), cell.get_mpz_t(), d_.get_mpz_t());
      }
    }
    d_ = p;
    basic_[r] = s;
    if (sgn(d_) < 0) {
      d_ = -d_;
      for (mpz_class& cell : cells_) cell = -cell;
    }
  }

 private:
  static mpz_class ScaledInteger(const mpq_class& value, const mpz_class& scale) {
    return mpz_class(value.get_num() * (scale / value.get_den()));
  }

  std::size_t m_;
  std::size_t n_;
  std::size_t width_;
  std::vector<mpz_class> cells_;
  std::vector<std::size_t> basic_;
  std::vector<mpz_class> sigma_;
  mpz_class gamma_;
  mpz_class d_;
};

constexpr std::size_t NoRow = static_cast<std::size_t>(-1);

// Ratio test for entering column s: the row with the least T(i, rhs) / T(i, s) over
// T(i, s) > 0, ties to the smallest basic column; NoRow when no entry is positive.
std::size_t LeavingRow(const TIntegerTableau& t, std::size_t s) {
  std::size_t best = NoRow;
  mpz_class left;
  mpz_class right;
  for (std::size_t i = 0; i < t.Rows(); ++i) {
    if (sgn(t.At(i, s)) <= 0) continue;
    if (best != NoRow) {
      left = t.At(i, t.Rhs()) * t.At(best, s);
      right = t.At(best, t.Rhs()) * t.At(i, s);
      if (left > right || (left == right && t.Basic(i) > t.Basic(best))) continue;
    }
    best = i;
  }
  return best;
}

// The smallest problem column with a negative entry in cost row `row`, or Columns().
std::size_t EnteringColumn(const TIntegerTableau& t, std::size_t row) {
  for (std::size_t j = 0; j < t.Columns(); ++j) {
    if (sgn(t.At(row, j)) < 0) return j;
  }
  return t.Columns();
}

// Simplex iterations on cost row `row` with the smallest-index rule until optimal (returns
// the number of exchanges) or until an entering column has no positive entry (`*unbounded`
// receives it).
int Iterate(TIntegerTableau& t, std::size_t row, std::size_t* unbounded) {
  int exchanges = 0;
  for (;;) {
    const std::size_t s = EnteringColumn(t, row);
    if (s == t.Columns()) return exchanges;
    const std::size_t r = LeavingRow(t, s);
    if (r == NoRow) {
      *unbounded = s;
      return exchanges;
    }
    t.Pivot(r, s);
    ++exchanges;
  }
}

// Phase 1: the smallest-index rule on phase 1's cost row until the sum of the artificials is 0
// or no column can lower it. Returns the number of exchanges.
int RunPhase1(TIntegerTableau& t) {
  int exchanges = 0;
  while (sgn(t.At(t.Phase1Row(), t.Rhs())) != 0) {
    const std::size_t s = EnteringColumn(t, t.Phase1Row());
    if (s == t.Columns()) break;
    // The sum of the artificials is bounded below by 0: some entry of column s is positive.
    t.Pivot(LeavingRow(t, s), s);
    ++exchanges;
  }
  return exchanges;
}

// Pivots the float basis's problem columns in, each at a row whose artificial is still basic
// and belongs neither to an equation phase 1 dropped nor to an artificial the float basis
// kept. False when they do not form a nonsingular basis this way.
bool PivotInFloatBasis(TIntegerTableau& t, const TFloatBasis& start) {
  const std::size_t m = t.Rows();
  const std::size_t n = t.Columns();
  std::vector<bool> reserved(m, false);
  std::set<int> seen;
  for (const int column : start.columns) {
    if (column < 1 || static_cast<std::size_t>(column) > n + m || !seen.insert(column).second) {
      return false;
    }
    if (static_cast<std::size_t>(column) > n)
      reserved[static_cast<std::size_t>(column) - n - 1] = true;
  }
  for (const int equation : start.dropped) {
    if (equation < 1 || static_cast<std::size_t>(equation) > m) return false;
    reserved[static_cast<std::size_t>(equation) - 1] = true;
  }
  for (const int column : start.columns) {
    const auto q = static_cast<std::size_t>(column) - 1;
    if (q >= n) continue;
    std::size_t row = NoRow;
    for (std::size_t i = 0; i < m && row == NoRow; ++i) {
      if (t.IsArtificial(t.Basic(i)) && !reserved[t.Basic(i) - n] && sgn(t.At(i, q)) != 0) row = i;
    }
    if (row == NoRow) return false;
    t.Pivot(row, q);
  }
  return true;
}

bool PrimalFeasible(const TIntegerTableau& t) {
  for (std::size_t i = 0; i < t.Rows(); ++i) {
    if (sgn(t.At(i, t.Rhs())) < 0) return false;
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
    if (!t.IsArtificial(t.Basic(i))) x[t.Basic(i)] = t.Value(i, t.Rhs());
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

TExactAnswer Finish(TIntegerTableau& t, const TExactProblem& p, int exchanges) {
  TExactAnswer answer;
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
      if (!t.IsArtificial(t.Basic(i))) answer.ray[t.Basic(i)] = -t.Value(i, unbounded);
    }
    return answer;
  }
  answer.status = TExactStatus::Optimal;
  answer.y = Multipliers(t, t.Phase2Row(), 0);
  for (mpq_class& value : answer.y) value /= t.Gamma();
  for (std::size_t j = 0; j < t.Columns(); ++j) answer.objective += p.c[j] * answer.x[j];
  return answer;
}

}  // namespace

TExactAnswer SolveExact(const TExactProblem& problem, const TFloatBasis* start) {
  if (start != nullptr) {
    TIntegerTableau t(problem);
    if (PivotInFloatBasis(t, *start) && PrimalFeasible(t)) {
      TExactAnswer answer = Finish(t, problem, RunPhase1(t));
      answer.fromFloatBasis = answer.exchanges == 0;
      return answer;
    }
  }
  TIntegerTableau t(problem);
  return Finish(t, problem, RunPhase1(t));
}
