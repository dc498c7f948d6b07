#include "exact/float_search.h"

#include <cfenv>
#include <cmath>
#include <cstddef>
#include <vector>

#include "exact/integer_tableau.h"
#include "exact/magnitude.h"
#include "platform/fp_check.h"

namespace {

// The two-phase method in long double on a plain tableau, unlogged and not trusted: it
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
      for (const mpq_class& a : p.A[i]) largest = FMax(largest, std::fabs(ToLongDouble(a)));
      rowScale[i] = largest > 0 && std::isfinite(largest) ? 1 / largest : 1;
      if (sgn(p.b[i]) < 0) rowScale[i] = -rowScale[i];
      for (std::size_t j = 0; j < n_; ++j) {
        original_[i * n_ + j] = ToLongDouble(p.A[i][j]) * rowScale[i];
      }
    }
    for (std::size_t j = 0; j < n_; ++j) {
      long double largest = 0;
      for (std::size_t i = 0; i < m_; ++i) {
        largest = FMax(largest, std::fabs(original_[i * n_ + j]));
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
      feasibility_ = FMax(feasibility_, FeasibilityTolerance * std::fabs(At(i, Rhs())));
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
      for (std::size_t i = 0; i < m_; ++i) largest = FMax(largest, At(i, s));
      std::size_t r = NoRow;
      long double ratio = 0;
      for (std::size_t i = 0; i < m_; ++i) {
        const long double a = At(i, s);
        if (!(a > PivotTolerance * largest)) continue;
        const long double q = FMax(At(i, Rhs()), 0.0L) / a;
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

}  // namespace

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
