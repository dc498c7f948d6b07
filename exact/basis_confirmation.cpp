#include "exact/basis_confirmation.h"

#include <cstddef>
#include <vector>

#include "exact/basis_reduction.h"
#include "exact/padic_solver.h"

namespace {

class TBasisConfirmation {
 public:
  explicit TBasisConfirmation(const TExactProblem& p)
      : m_(static_cast<std::size_t>(p.m)), n_(static_cast<std::size_t>(p.n)) {
    rows_.resize(m_);
    rhs_.resize(m_);
    for (std::size_t i = 0; i < m_; ++i) {
      const mpz_class scale = CommonDenominator(p.A[i], p.b[i].get_den());
      scale_.push_back(scale);
      rows_[i].reserve(n_);
      for (std::size_t j = 0; j < n_; ++j) rows_[i].push_back(ScaledToInteger(p.A[i][j], scale));
      rhs_[i] = ScaledToInteger(p.b[i], scale);
    }
    gamma_ = CommonDenominator(p.c);
    for (const mpq_class& cost : p.c) cost_.push_back(ScaledToInteger(cost, gamma_));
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
      for (std::size_t r = 0; r < k; ++r) {
        if (!taken[r]) FractionFreeUpdate(system[r], system[pivot], q, previous);
      }
      previous = system[pivot][q];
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

bool ConfirmBasis(const TExactProblem& problem, const TFloatBasis& start, TExactAnswer& answer) {
  return TBasisConfirmation(problem).Confirm(start, problem, answer);
}
