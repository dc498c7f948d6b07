#include "exact/exact_solver.h"

#include <cfenv>
#include <cmath>
#include <cstddef>
#include <set>
#include <vector>

#include "exact/padic_solver.h"

namespace {

constexpr std::size_t NoRow = static_cast<std::size_t>(-1);

// After this many exchanges in a row that leave the point where it is, the pricing falls back
// to the smallest-index rule (which cannot cycle) until a step moves the point again.
constexpr int StallLimit = 50;

// |z| as mantissa * 2^exponent with the mantissa in [0.5, 1), the leading 64 bits kept; the
// values of the exact tableau are far outside the range of a long double at times, so pricing
// compares them through such pairs.
struct TMagnitude {
  long double mantissa = 0;  // 0 for z = 0
  long exponent = 0;
};

TMagnitude Magnitude(const mpz_t z) {
  TMagnitude result;
  const std::size_t bits = mpz_sizeinbase(z, 2);
  if (mpz_sgn(z) == 0) return result;
  mpz_t top;
  mpz_init(top);
  if (bits > 64) {
    mpz_tdiv_q_2exp(top, z, bits - 64);
  } else {
    mpz_mul_2exp(top, z, 64 - bits);
  }
  mpz_abs(top, top);
  result.mantissa = std::ldexp(static_cast<long double>(mpz_get_ui(top)), -64);
  result.exponent = static_cast<long>(bits);
  mpz_clear(top);
  return result;
}

// log2 |z|, or a very large negative value for 0.
long double Log2(const mpz_t z) {
  const TMagnitude m = Magnitude(z);
  if (m.mantissa == 0) return -1e30L;
  return std::log2(m.mantissa) + static_cast<long double>(m.exponent);
}

// log2 of a sum of squares given as magnitudes.
long double Log2SumOfSquares(const std::vector<TMagnitude>& terms) {
  long top = 0;
  bool any = false;
  for (const TMagnitude& t : terms) {
    if (t.mantissa == 0) continue;
    if (!any || t.exponent > top) top = t.exponent;
    any = true;
  }
  if (!any) return -1e30L;
  long double sum = 0;
  for (const TMagnitude& t : terms) {
    if (t.mantissa == 0 || top - t.exponent > 4000) continue;
    const long double scaled = std::ldexp(t.mantissa, static_cast<int>(t.exponent - top));
    sum += scaled * scaled;
  }
  return std::log2(sum) + 2.0L * static_cast<long double>(top);
}

// The nearest long double (up to the last bit) of a rational, through the leading bits of its
// numerator and denominator.
long double ToLongDouble(const mpq_class& value) {
  const TMagnitude num = Magnitude(value.get_num_mpz_t());
  if (num.mantissa == 0) return 0;
  const TMagnitude den = Magnitude(value.get_den_mpz_t());
  const long shift = num.exponent - den.exponent;
  long double result = num.mantissa / den.mantissa;
  if (shift > 20000) {
    result = HUGE_VALL;
  } else if (shift < -20000) {
    result = 0;
  } else {
    result = std::ldexp(result, static_cast<int>(shift));
  }
  return sgn(value) < 0 ? -result : result;
}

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
      mpz_class scale = p.b[i].get_den();
      for (const mpq_class& a : p.A[i])
        mpz_lcm(scale.get_mpz_t(), scale.get_mpz_t(), a.get_den_mpz_t());
      if (sgn(p.b[i]) < 0) scale = -scale;
      sigma_[i] = scale;
      for (std::size_t j = 0; j < n_; ++j) At(i, j) = ScaledInteger(p.A[i][j], scale);
      At(i, n_ + i) = 1;
      At(i, Rhs()) = ScaledInteger(p.b[i], scale);
      basic_[i] = n_ + i;
      rowOf_[n_ + i] = i;
      for (std::size_t j = 0; j < n_; ++j) At(Phase1Row(), j) -= At(i, j);
      At(Phase1Row(), Rhs()) -= At(i, Rhs());
    }
    gamma_ = 1;
    for (const mpq_class& cost : p.c)
      mpz_lcm(gamma_.get_mpz_t(), gamma_.get_mpz_t(), cost.get_den_mpz_t());
    for (std::size_t j = 0; j < n_; ++j) At(Phase2Row(), j) = ScaledInteger(p.c[j], gamma_);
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

  static mpz_class ScaledInteger(const mpq_class& value, const mpz_class& scale) {
    return mpz_class(value.get_num() * (scale / value.get_den()));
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

// The same two-phase method in long double on a plain tableau, unlogged and not trusted: it
// only proposes a basis for the exact method to start from, which is cheap to check there
// and costly to reach by exact exchanges. Steepest-edge pricing, the smallest-index rule while
// stalled, at most a fixed number of exchanges.
class TFloatSearch {
 public:
  explicit TFloatSearch(const TExactProblem& p)
      : m_(static_cast<std::size_t>(p.m)),
        n_(static_cast<std::size_t>(p.n)),
        width_(n_ + m_ + 1),
        cells_((m_ + 2) * width_, 0.0L),
        basic_(m_),
        isBasic_(n_ + m_, false),
        original_(m_ * n_),
        cost_(n_),
        y_(m_) {
    // Rows scaled to a largest entry of 1 (and b >= 0), then columns likewise (which changes
    // the units of the variables, not the bases), so that one tolerance fits all entries and
    // the pricing does not depend on the units the problem is written in.
    std::vector<long double> rowScale(m_);
    for (std::size_t i = 0; i < m_; ++i) {
      long double largest = 0;
      for (const mpq_class& a : p.A[i]) largest = std::fmax(largest, std::fabs(ToLongDouble(a)));
      rowScale[i] = largest > 0 && std::isfinite(largest) ? 1 / largest : 1;
      if (sgn(p.b[i]) < 0) rowScale[i] = -rowScale[i];
      for (std::size_t j = 0; j < n_; ++j) {
        original_[i * n_ + j] = ToLongDouble(p.A[i][j]) * rowScale[i];
      }
    }
    for (std::size_t j = 0; j < n_; ++j) {
      long double largest = 0;
      for (std::size_t i = 0; i < m_; ++i) {
        largest = std::fmax(largest, std::fabs(original_[i * n_ + j]));
      }
      const long double scale = largest > 0 && std::isfinite(largest) ? 1 / largest : 1;
      for (std::size_t i = 0; i < m_; ++i) original_[i * n_ + j] *= scale;
      cost_[j] = ToLongDouble(p.c[j]) * scale;
      At(m_ + 1, j) = cost_[j];
    }
    for (std::size_t i = 0; i < m_; ++i) {
      for (std::size_t j = 0; j < n_; ++j) {
        At(i, j) = original_[i * n_ + j];
        At(m_, j) -= At(i, j);
      }
      At(i, n_ + i) = 1;
      At(i, Rhs()) = ToLongDouble(p.b[i]) * rowScale[i];
      At(m_, Rhs()) -= At(i, Rhs());
      feasibility_ = std::fmax(feasibility_, FeasibilityTolerance * std::fabs(At(i, Rhs())));
      basic_[i] = n_ + i;
      isBasic_[n_ + i] = true;
    }
  }

  // Pivots in the given basic columns (1-based, as in TFloatBasis) where a pivot is large
  // enough. False when the basis reached has values below 0.
  bool Start(const std::vector<int>& start) {
    for (const int column : start) {
      if (column < 1 || static_cast<std::size_t>(column) > n_) continue;
      const auto q = static_cast<std::size_t>(column) - 1;
      if (isBasic_[q]) continue;
      std::size_t row = NoRow;
      long double best = PivotTolerance;
      for (std::size_t i = 0; i < m_; ++i) {
        if (basic_[i] >= n_ && std::fabs(At(i, q)) > best) {
          best = std::fabs(At(i, q));
          row = i;
        }
      }
      if (row != NoRow) Pivot(row, q);
    }
    for (std::size_t i = 0; i < m_; ++i) {
      if (At(i, Rhs()) < -feasibility_) return false;
    }
    return true;
  }

  // Both phases from the basis at hand. Returns the basis reached, 1-based.
  std::vector<int> Run(int* exchanges) {
    *exchanges = 0;
    Iterate(m_, exchanges);
    if (At(m_, Rhs()) > -feasibility_) {
      for (std::size_t i = 0; i < m_; ++i) {
        if (basic_[i] < n_) continue;
        std::size_t best = NoRow;
        for (std::size_t j = 0; j < n_; ++j) {
          if (!isBasic_[j] && std::fabs(At(i, j)) > PivotTolerance &&
              (best == NoRow || std::fabs(At(i, j)) > std::fabs(At(i, best)))) {
            best = j;
          }
        }
        if (best != NoRow) Pivot(i, best);
      }
      Iterate(m_ + 1, exchanges);
    }
    std::vector<int> basis;
    for (const std::size_t column : basic_) basis.push_back(static_cast<int>(column) + 1);
    return basis;
  }

 private:
  static constexpr long double PivotTolerance = 1e-9L;
  static constexpr long double FeasibilityTolerance = 1e-12L;
  static constexpr long double CostTolerance = 1e-12L;

  std::size_t Rhs() const { return n_ + m_; }
  long double& At(std::size_t row, std::size_t column) { return cells_[row * width_ + column]; }

  void Pivot(std::size_t r, std::size_t s) {
    const long double p = At(r, s);
    for (std::size_t j = 0; j < width_; ++j) At(r, j) /= p;
    At(r, s) = 1;
    for (std::size_t i = 0; i < m_ + 2; ++i) {
      const long double factor = At(i, s);
      if (i == r || factor == 0) continue;
      for (std::size_t j = 0; j < width_; ++j) At(i, j) -= factor * At(r, j);
      At(i, s) = 0;
    }
    isBasic_[basic_[r]] = false;
    isBasic_[s] = true;
    basic_[r] = s;
  }

  void Iterate(std::size_t row, int* exchanges) {
    const int limit = 1000 + 20 * static_cast<int>(m_ + n_);
    int stalled = 0;
    while (*exchanges < limit) {
      if (row == m_ && At(m_, Rhs()) > -feasibility_) return;
      // The multipliers of this cost row (the artificial columns cost 1 in phase 1, 0 in
      // phase 2), so that each price is judged against the size of the terms it comes from.
      for (std::size_t i = 0; i < m_; ++i) y_[i] = (row == m_ ? 1.0L : 0.0L) - At(row, n_ + i);
      std::size_t s = NoRow;
      long double bestScore = 0;
      for (std::size_t j = 0; j < n_ && !(stalled >= StallLimit && s != NoRow); ++j) {
        const long double d = At(row, j);
        if (isBasic_[j] || !(d < 0)) continue;
        long double terms = row == m_ ? 0.0L : std::fabs(cost_[j]);
        for (std::size_t i = 0; i < m_; ++i) terms += std::fabs(y_[i] * original_[i * n_ + j]);
        if (!(d < -CostTolerance * terms)) continue;
        long double norm = 1;
        for (std::size_t i = 0; i < m_; ++i) norm += At(i, j) * At(i, j);
        const long double score = d * d / norm;
        if (s == NoRow || score > bestScore) {
          s = j;
          bestScore = score;
        }
      }
      if (s == NoRow) return;
      long double largest = 0;
      for (std::size_t i = 0; i < m_; ++i) largest = std::fmax(largest, At(i, s));
      std::size_t r = NoRow;
      long double ratio = 0;
      for (std::size_t i = 0; i < m_; ++i) {
        const long double a = At(i, s);
        if (!(a > PivotTolerance * largest)) continue;
        const long double q = std::fmax(At(i, Rhs()), 0.0L) / a;
        if (r == NoRow || q < ratio || (q == ratio && a > At(r, s))) {
          r = i;
          ratio = q;
        }
      }
      if (r == NoRow || !std::isfinite(ratio)) return;
      stalled = ratio == 0 ? stalled + 1 : 0;
      Pivot(r, s);
      ++*exchanges;
    }
  }

  std::size_t m_;
  std::size_t n_;
  std::size_t width_;
  std::vector<long double> cells_;
  std::vector<std::size_t> basic_;
  std::vector<bool> isBasic_;
  std::vector<long double> original_;  // the scaled rows of A, m x n
  std::vector<long double> cost_;
  std::vector<long double> y_;
  long double feasibility_ = FeasibilityTolerance;  // relative to the largest right-hand side
};

// The float search's basis, from `start` when it is feasible there, else from the artificial
// basis. The floating-point status flags are left as they were.
std::vector<int> ProposedBasis(const TExactProblem& problem, const std::vector<int>& start,
                               int* exchanges) {
  std::fenv_t environment;
  std::feholdexcept(&environment);
  TFloatSearch search(problem);
  if (!search.Start(start)) search = TFloatSearch(problem);
  std::vector<int> basis = search.Run(exchanges);
  std::fesetenv(&environment);
  return basis;
}

// Confirming the float run's final basis without the tableau: the values from B.x = b and the
// duals from B^T.y = c_B on the basis's own columns only (by p-adic lifting on one factor of B
// modulo a prime, padic_solver.h; by fraction-free elimination where that factor does not
// decide), then every price and every dropped equation checked on integers. This is a small
// part of the work of pivoting the whole tableau, and it answers exactly what that would: the
// same values, duals and basis in the same row order. Anything it does not confirm (a column
// twice or out of range, phase 1's artificial column, a singular basis, a negative value, a
// negative price, a dropped equation that is not the sum of the others) is left to the tableau.
class TBasisConfirmation {
 public:
  explicit TBasisConfirmation(const TExactProblem& p)
      : m_(static_cast<std::size_t>(p.m)), n_(static_cast<std::size_t>(p.n)), gamma_(1) {
    rows_.resize(m_);
    rhs_.resize(m_);
    for (std::size_t i = 0; i < m_; ++i) {
      mpz_class scale = p.b[i].get_den();
      for (const mpq_class& a : p.A[i])
        mpz_lcm(scale.get_mpz_t(), scale.get_mpz_t(), a.get_den_mpz_t());
      scale_.push_back(scale);
      rows_[i].reserve(n_);
      for (std::size_t j = 0; j < n_; ++j) rows_[i].push_back(Scaled(p.A[i][j], scale));
      rhs_[i] = Scaled(p.b[i], scale);
    }
    for (const mpq_class& cost : p.c)
      mpz_lcm(gamma_.get_mpz_t(), gamma_.get_mpz_t(), cost.get_den_mpz_t());
    for (const mpq_class& cost : p.c) cost_.push_back(Scaled(cost, gamma_));
  }

  // The answer at `start`, true when it is exactly optimal there.
  bool Confirm(const TFloatBasis& start, const TExactProblem& p, TExactAnswer& answer) const {
    std::vector<bool> dropped(m_, false);
    for (const int equation : start.dropped) {
      if (equation < 1 || static_cast<std::size_t>(equation) > m_) return false;
      if (dropped[static_cast<std::size_t>(equation) - 1]) return false;
      dropped[static_cast<std::size_t>(equation) - 1] = true;
    }
    std::vector<std::size_t> kept;
    for (std::size_t i = 0; i < m_; ++i) {
      if (!dropped[i]) kept.push_back(i);
    }
    const std::size_t k = kept.size();
    if (start.columns.size() != k) return false;
    std::vector<bool> used(n_, false);
    std::vector<std::size_t> columns;
    for (const int column : start.columns) {
      if (column < 1 || static_cast<std::size_t>(column) > n_) return false;
      if (used[static_cast<std::size_t>(column) - 1]) return false;
      used[static_cast<std::size_t>(column) - 1] = true;
      columns.push_back(static_cast<std::size_t>(column) - 1);
    }
    // B.x = b on the kept equations, the columns in the float run's order, each taking the first
    // equation not yet taken in which it has a nonzero entry (as the tableau's exchanges do);
    // B^T.w = gamma c_B and B^T.mu = (the dropped equation's basic entries), per dropped equation.
    std::vector<std::size_t> droppedRows;
    for (std::size_t i = 0; i < m_; ++i) {
      if (dropped[i]) droppedRows.push_back(i);
    }
    TSolutions solutions;
    if (!SolveByLifting(kept, columns, droppedRows, solutions) &&
        !SolveByElimination(kept, columns, droppedRows, solutions)) {
      return false;
    }
    const std::vector<std::size_t>& rowOfColumn = solutions.rowOfColumn;
    const mpz_class& det = solutions.det;
    const std::vector<mpz_class>& x = solutions.x;
    const std::vector<mpz_class>& w = solutions.w;
    for (const mpz_class& value : x) {
      if (sgn(value) < 0) return false;
    }
    // Every price gamma * e * (c_j - y.A_j) >= 0 (the basic ones are 0), e = dualDet[0] the
    // denominator of w, and every dropped equation its mu's denominator times the sum
    // mu.(kept equations), right-hand side included.
    const mpz_class& dualDet = solutions.dualDet[0];
    mpz_class sum;
    for (std::size_t j = 0; j < n_; ++j) {
      if (used[j]) continue;
      sum = cost_[j] * dualDet;
      for (std::size_t r = 0; r < k; ++r)
        mpz_submul(sum.get_mpz_t(), w[r].get_mpz_t(), rows_[kept[r]][j].get_mpz_t());
      if (sgn(sum) < 0) return false;
    }
    for (std::size_t t = 0; t < droppedRows.size(); ++t) {
      const std::size_t offset = k * (t + 1);  // the numerators of mu of this equation in w
      for (std::size_t j = 0; j <= n_; ++j) {
        sum = (j < n_ ? rows_[droppedRows[t]][j] : rhs_[droppedRows[t]]) * solutions.dualDet[t + 1];
        for (std::size_t r = 0; r < k; ++r) {
          const mpz_class& entry = j < n_ ? rows_[kept[r]][j] : rhs_[kept[r]];
          mpz_submul(sum.get_mpz_t(), w[offset + r].get_mpz_t(), entry.get_mpz_t());
        }
        if (sgn(sum) != 0) return false;
      }
    }
    answer = TExactAnswer();
    answer.status = TExactStatus::Optimal;
    answer.x.assign(n_, mpq_class(0));
    for (std::size_t q = 0; q < k; ++q) {
      mpq_class& value = answer.x[columns[q]];
      value = mpq_class(x[q], det);
      value.canonicalize();
    }
    answer.y.assign(m_, mpq_class(0));
    const mpz_class denominator = gamma_ * dualDet;
    for (std::size_t r = 0; r < k; ++r) {
      mpq_class& y = answer.y[kept[r]];
      y = mpq_class(w[r] * scale_[kept[r]], denominator);
      y.canonicalize();
    }
    for (std::size_t q = 0; q < k; ++q) answer.objective += p.c[columns[q]] * answer.x[columns[q]];
    answer.basis.assign(m_, 0);
    for (std::size_t i = 0; i < m_; ++i) {
      if (dropped[i]) answer.basis[i] = static_cast<int>(n_ + i) + 1;
    }
    for (std::size_t q = 0; q < k; ++q) {
      answer.basis[kept[rowOfColumn[q]]] = static_cast<int>(columns[q]) + 1;
    }
    answer.fromFloatBasis = true;
    return true;
  }

 private:
  static mpz_class Scaled(const mpq_class& value, const mpz_class& scale) {
    if (scale == 1) return value.get_num();  // an integer row: nothing to scale
    mpz_class factor;
    mpz_divexact(factor.get_mpz_t(), scale.get_mpz_t(), value.get_den_mpz_t());
    return value.get_num() * factor;
  }

  // The solutions of B.x = b and B^T.w = gamma c_B (and one B^T.mu per dropped equation), B
  // the kept equations' entries in `columns`: x and w as integer numerators over positive
  // denominators, det for x and dualDet[h] for the right-hand side h of w (w holds k
  // numerators per right-hand side, one after another); rowOfColumn as Solve gives it.
  struct TSolutions {
    std::vector<std::size_t> rowOfColumn;
    mpz_class det;
    std::vector<mpz_class> x;
    std::vector<mpz_class> dualDet;
    std::vector<mpz_class> w;
  };

  // The systems built for Solve (fraction-free elimination on the integers).
  bool SolveByElimination(const std::vector<std::size_t>& kept,
                          const std::vector<std::size_t>& columns,
                          const std::vector<std::size_t>& droppedRows, TSolutions& s) const {
    const std::size_t k = kept.size();
    std::vector<std::vector<mpz_class>> primal(k);
    for (std::size_t r = 0; r < k; ++r) {
      for (const std::size_t j : columns) primal[r].push_back(rows_[kept[r]][j]);
      primal[r].push_back(rhs_[kept[r]]);
    }
    if (!Solve(primal, true, s.rowOfColumn, s.det, s.x)) return false;
    std::vector<std::vector<mpz_class>> dual(k);
    for (std::size_t q = 0; q < k; ++q) {
      for (std::size_t r = 0; r < k; ++r) dual[q].push_back(rows_[kept[r]][columns[q]]);
      dual[q].push_back(cost_[columns[q]]);
      for (const std::size_t d : droppedRows) dual[q].push_back(rows_[d][columns[q]]);
    }
    std::vector<std::size_t> unusedOrder;
    mpz_class dualDet;
    if (!Solve(dual, false, unusedOrder, dualDet, s.w)) return false;
    if (sgn(s.det) < 0) {
      s.det = -s.det;
      for (mpz_class& value : s.x) value = -value;
    }
    if (sgn(dualDet) < 0) {
      dualDet = -dualDet;
      for (mpz_class& value : s.w) value = -value;
    }
    s.dualDet.assign(droppedRows.size() + 1, dualDet);
    return true;
  }

  // The same by p-adic lifting on one factor of B modulo a prime, with the row order of Solve's
  // `firstRow` elimination; false (and the elimination decides) when the factor cannot be
  // had or its order is not certainly Solve's (padic_solver.h), or an entry is too large.
  bool SolveByLifting(const std::vector<std::size_t>& kept, const std::vector<std::size_t>& columns,
                      const std::vector<std::size_t>& droppedRows, TSolutions& s) const {
    const std::size_t k = kept.size();
    std::vector<std::vector<mpz_class>> basis(k);
    std::vector<mpz_class> rhs(k);
    for (std::size_t r = 0; r < k; ++r) {
      basis[r].reserve(k);
      for (const std::size_t j : columns) basis[r].push_back(rows_[kept[r]][j]);
      rhs[r] = rhs_[kept[r]];
    }
    TPadicSolver solver;
    if (!solver.Factor(basis) || !solver.Solve(rhs, false, s.x, s.det)) return false;
    s.rowOfColumn = solver.RowOfColumn();
    s.dualDet.resize(droppedRows.size() + 1);
    s.w.clear();
    s.w.reserve(k * (droppedRows.size() + 1));
    std::vector<mpz_class> numerators;
    for (std::size_t h = 0; h <= droppedRows.size(); ++h) {
      for (std::size_t q = 0; q < k; ++q)
        rhs[q] = h == 0 ? cost_[columns[q]] : rows_[droppedRows[h - 1]][columns[q]];
      if (!solver.Solve(rhs, true, numerators, s.dualDet[h])) return false;
      s.w.insert(s.w.end(), numerators.begin(), numerators.end());
    }
    return true;
  }

  // Fraction-free elimination (Bareiss) on the k x k system in the first k entries of each row
  // of `system` (row r, column q), with the right-hand sides after them. Column q is eliminated
  // at step q; `firstRow`: in the first row not yet used with a nonzero entry, whose number is
  // rowOfColumn[q]; else in the row with the nonzero entry of fewest bits. Gives det, the
  // determinant up to sign (the last pivot), and det times each solution, the right-hand sides
  // one after another. False when the system is singular.
  static bool Solve(std::vector<std::vector<mpz_class>>& system, bool firstRow,
                    std::vector<std::size_t>& rowOfColumn, mpz_class& det,
                    std::vector<mpz_class>& solution) {
    const std::size_t k = system.size();
    const std::size_t width = k == 0 ? 0 : system[0].size();
    std::vector<std::size_t> order(k);  // order[q]: the row eliminated at step q
    std::vector<bool> taken(k, false);
    mpz_class previous = 1;
    for (std::size_t q = 0; q < k; ++q) {
      std::size_t pivot = k;
      for (std::size_t r = 0; r < k; ++r) {
        if (taken[r] || sgn(system[r][q]) == 0) continue;
        if (pivot == k || (!firstRow && mpz_sizeinbase(system[r][q].get_mpz_t(), 2) <
                                            mpz_sizeinbase(system[pivot][q].get_mpz_t(), 2))) {
          pivot = r;
          if (firstRow) break;
        }
      }
      if (pivot == k) return false;
      taken[pivot] = true;
      order[q] = pivot;
      const mpz_class& p = system[pivot][q];
      for (std::size_t r = 0; r < k; ++r) {
        if (taken[r]) continue;
        const mpz_class factor = system[r][q];
        for (std::size_t j = q + 1; j < width; ++j) {
          mpz_class& cell = system[r][j];
          mpz_mul(cell.get_mpz_t(), cell.get_mpz_t(), p.get_mpz_t());
          if (sgn(factor) != 0)
            mpz_submul(cell.get_mpz_t(), factor.get_mpz_t(), system[pivot][j].get_mpz_t());
          mpz_divexact(cell.get_mpz_t(), cell.get_mpz_t(), previous.get_mpz_t());
        }
        system[r][q] = 0;
      }
      previous = p;
    }
    det = k == 0 ? mpz_class(1) : previous;
    rowOfColumn = order;
    // Back substitution on integers: with X = det * x, row order[q] reads
    // U(q, q) X(q) = det * rhs - sum over later q' of U(q, q') X(q'), an exact division.
    solution.assign(k * (width - k), mpz_class(0));
    for (std::size_t h = 0; h + k < width; ++h) {
      for (std::size_t q = k; q-- > 0;) {
        const std::vector<mpz_class>& row = system[order[q]];
        mpz_class value = row[k + h] * det;
        for (std::size_t later = q + 1; later < k; ++later)
          mpz_submul(value.get_mpz_t(), row[later].get_mpz_t(),
                     solution[h * k + later].get_mpz_t());
        mpz_divexact(value.get_mpz_t(), value.get_mpz_t(), row[q].get_mpz_t());
        solution[h * k + q] = value;
      }
    }
    return true;
  }

  std::size_t m_;
  std::size_t n_;
  std::vector<std::vector<mpz_class>> rows_;  // row i of A times scale_[i], integers
  std::vector<mpz_class> rhs_;                // b(i) times scale_[i]
  std::vector<mpz_class> scale_;              // the common denominator of row i and b(i)
  std::vector<mpz_class> cost_;               // c times gamma_
  mpz_class gamma_;                           // the common denominator of the costs
};

}  // namespace

namespace {

// The float search's basis as a start: phase 1's artificial column n + e stands for equation e
// kept out as redundant.
TFloatBasis AsStart(const std::vector<int>& basis, int n) {
  TFloatBasis start;
  for (const int column : basis) {
    if (column > n) {
      start.dropped.push_back(column - n);
    } else {
      start.columns.push_back(column);
    }
  }
  return start;
}

TExactAnswer SolveFrom(const TExactProblem& problem, const TFloatBasis* start, bool confirmFirst) {
  std::vector<int> columns;
  if (start != nullptr) {
    TExactAnswer confirmed;
    if (confirmFirst && TBasisConfirmation(problem).Confirm(*start, problem, confirmed)) {
      return confirmed;
    }
    // A full basis of problem columns with no equation dropped is final on the tableau exactly
    // when the confirmation above confirms it; only other starts (phase 1's artificial columns
    // in it, equations dropped, columns missing) may still be final there.
    bool plain =
        start->dropped.empty() && start->columns.size() == static_cast<std::size_t>(problem.m);
    for (const int column : start->columns) plain = plain && column >= 1 && column <= problem.n;
    TIntegerTableau t(problem);
    if (!(confirmFirst && plain) && PivotInBasis(t, start->columns, start->dropped) &&
        PrimalFeasible(t) && IsFinal(t)) {
      TExactAnswer answer = Finish(t, problem);
      answer.fromFloatBasis = answer.exchanges == 0;
      return answer;
    }
    columns = start->columns;
  }
  int searched = 0;
  const std::vector<int> proposed = ProposedBasis(problem, columns, &searched);
  TExactAnswer answer;
  if (!confirmFirst ||
      !TBasisConfirmation(problem).Confirm(AsStart(proposed, problem.n), problem, answer)) {
    TIntegerTableau t(problem);
    PivotInBasis(t, proposed, {});
    answer = Finish(t, problem);
  }
  answer.fromFloatBasis = false;
  answer.exchanges += searched;
  return answer;
}

}  // namespace

TExactAnswer SolveExact(const TExactProblem& problem, const TFloatBasis* start) {
  return SolveFrom(problem, start, true);
}

TExactAnswer SolveExactByTableau(const TExactProblem& problem, const TFloatBasis* start) {
  return SolveFrom(problem, start, false);
}
