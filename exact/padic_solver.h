#pragma once
// Square integer systems B.x = d b and B^T.y = d c solved exactly by p-adic lifting (Dixon):
// B is factored once modulo the prime p; the p-adic digits of the solution follow one after
// another from that factor, each from the residual the ones before leave,
//   r(0) = b,  x(i) = B^-1 r(i) mod p,  r(i+1) = (r(i) - B.x(i)) / p  (an exact division),
// so that B.X = b mod p^K for X = x(0) + x(1) p + ... + x(K-1) p^(K-1). With p^K > 2 N D (D a
// Hadamard bound of |det B|, N one of Cramer's numerators det(B with a column replaced by b))
// the common denominator d and the numerators d x follow from X by rational reconstruction
// (the half-extended Euclidean algorithm), and they are checked on integers, B.(d x) = d b,
// before they are returned. The work is one elimination modulo a word and K steps of k^2
// word products, against elimination on integers that grow to the size of the determinant.

#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// The prime of the factor, 2^31 - 1: a product of two residues fits in 64 bits.
constexpr std::uint64_t PadicPrime = 2147483647;

class TPadicSolver {
 public:
  // Factors B (k rows of k integers; row r is equation r, column q unknown q) modulo the
  // prime. Column q is eliminated at step q in the first row not yet used whose entry there is
  // nonzero: the order in which fraction-free elimination on the integers takes the rows. False
  // when B is singular modulo the prime, or when an entry that is 0 modulo the prime might not
  // be 0 over the integers where that decides the order (it is known to be 0 by the pattern of
  // zeros, by Hadamard's bound on its minor below p, or by that minor eliminated exactly while
  // that work stays small), when an entry has more than 4000 bits, or when B is empty (k = 0:
  // nothing to lift). B must outlive the solver.
  bool Factor(const std::vector<std::vector<mpz_class>>& b);

  // After Factor: the row taken at step q, for each column q.
  const std::vector<std::size_t>& RowOfColumn() const { return order_; }

  // After Factor: d > 0 and the integers x (k of them) with B.x = d rhs (`transposed`:
  // B^T.x = d rhs), checked on integers. False when the reconstruction does not hold (which
  // the bounds exclude) or an entry of rhs has more than 4000 bits; x and d are then unset.
  bool Solve(const std::vector<mpz_class>& rhs, bool transposed, std::vector<mpz_class>& x,
             mpz_class& d) const;

 private:
  const std::vector<std::vector<mpz_class>>* b_ = nullptr;
  std::size_t k_ = 0;
  bool small_ = false;                  // every entry of B below 2^62 in size
  std::vector<std::int64_t> entries_;   // B row by row, when small_
  std::uint64_t largest_ = 0;           // max |B(i, j)|, when small_
  std::vector<std::uint64_t> factor_;   // row q: row order_[q] of L (left of q) and U, mod p
  std::vector<std::uint64_t> inverse_;  // 1 / U(q, q) mod p
  std::vector<std::size_t> order_;
  std::vector<long double> rowSquares_;     // bounds on the squared norm of each row of B
  std::vector<long double> columnSquares_;  // and of each column
};
