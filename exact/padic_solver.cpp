#include "exact/padic_solver.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

__extension__ typedef __int128 TInt128;
__extension__ typedef unsigned __int128 TUInt128;

static_assert(sizeof(long) == 8, "GMP's long must hold the 62-bit entries");

// With entries of B and of a right-hand side below 2^62 in size and digits below p < 2^31,
// the residuals stay below (k + 1) 2^62 and every sum of k products below 2^127 for k up to
// MaxSize: then the lifting runs on 128-bit integers, else on GMP's.
constexpr std::int64_t SmallLimit = std::int64_t{1} << 62;
constexpr std::size_t MaxSize = 1 << 16;
// Larger entries are left to the elimination on integers (their squares must fit a long
// double's range).
constexpr std::size_t MaxBits = 4000;

// log2 p from below, and the bits the bounds (computed in long double) are widened by.
constexpr long double PrimeBits = 30.9999L;
constexpr long double BoundMargin = 2;

const TInt128 Prime128 = static_cast<TInt128>(PadicPrime);

bool IsSmall(const mpz_class& value) {
  if (!mpz_fits_slong_p(value.get_mpz_t())) return false;
  const long entry = mpz_get_si(value.get_mpz_t());
  return entry < SmallLimit && entry > -SmallLimit;
}

// An upper bound on value^2 (exact below 2^62); false when value has more than MaxBits bits.
bool SquareBound(const mpz_class& value, long double& square) {
  if (IsSmall(value)) {
    const auto entry = static_cast<long double>(mpz_get_si(value.get_mpz_t()));
    square = entry * entry;
    return true;
  }
  const std::size_t bits = mpz_sizeinbase(value.get_mpz_t(), 2);
  square = std::ldexp(1.0L, 2 * static_cast<int>(bits));
  return bits <= MaxBits;
}

std::uint64_t Residue(TInt128 value) {
  const auto r = static_cast<std::int64_t>(value % Prime128);
  return static_cast<std::uint64_t>(r < 0 ? r + static_cast<std::int64_t>(PadicPrime) : r);
}

std::uint64_t Residue(const mpz_class& value) { return mpz_fdiv_ui(value.get_mpz_t(), PadicPrime); }

std::uint64_t Reduce(TUInt128 value) { return static_cast<std::uint64_t>(value % PadicPrime); }

std::uint64_t MulMod(std::uint64_t a, std::uint64_t b) { return a * b % PadicPrime; }

// a - b mod p for residues a and b.
std::uint64_t SubMod(std::uint64_t a, std::uint64_t b) {
  return a >= b ? a - b : a + PadicPrime - b;
}

// 1 / a mod p for a residue a != 0: a^(p - 2).
std::uint64_t InverseMod(std::uint64_t a) {
  std::uint64_t result = 1;
  for (std::uint64_t e = PadicPrime - 2; e != 0; e >>= 1) {
    if ((e & 1) != 0) result = MulMod(result, a);
    a = MulMod(a, a);
  }
  return result;
}

// log2 of the square root of a sum of squares, at least 0 (a nonzero integer vector has norm
// at least 1, and a zero one adds nothing to a bound on a product).
long double HalfLog2(long double sumOfSquares) {
  return sumOfSquares > 1 ? 0.5L * std::log2(sumOfSquares) : 0.0L;
}

// Rational reconstruction of u mod M (0 <= u < M) by the half-extended Euclidean algorithm:
// the remainders r and cofactors t of M and u keep r = t u mod M; the first remainder at most
// `bound` gives the fraction r / t, the only one with |numerator| <= bound and denominator at
// most M / (bound + 1) when there is one. Returns |t|, its denominator.
mpz_class ReconstructedDenominator(const mpz_class& u, const mpz_class& modulus,
                                   const mpz_class& bound) {
  mpz_class r0 = modulus;
  mpz_class r1 = u;
  mpz_class t0 = 0;
  mpz_class t1 = 1;
  mpz_class quotient;
  while (r1 > bound) {
    mpz_fdiv_qr(quotient.get_mpz_t(), r0.get_mpz_t(), r0.get_mpz_t(), r1.get_mpz_t());
    mpz_swap(r0.get_mpz_t(), r1.get_mpz_t());
    mpz_submul(t0.get_mpz_t(), quotient.get_mpz_t(), t1.get_mpz_t());
    mpz_swap(t0.get_mpz_t(), t1.get_mpz_t());
  }
  return abs(t1);
}

// Whether the minor of b on the rows order[0], ..., order[q - 1], row and the columns 0..q is
// 0, by fraction-free elimination in that order of rows (its leading minors are not 0).
bool MinorIsZero(const std::vector<std::vector<mpz_class>>& b,
                 const std::vector<std::size_t>& order, std::size_t row, std::size_t q) {
  const std::size_t size = q + 1;
  std::vector<mpz_class> a(size * size);
  for (std::size_t i = 0; i < size; ++i) {
    const std::vector<mpz_class>& source = b[i < q ? order[i] : row];
    for (std::size_t j = 0; j < size; ++j) a[i * size + j] = source[j];
  }
  mpz_class previous = 1;
  for (std::size_t s = 0; s < q; ++s) {
    const mpz_class& pivot = a[s * size + s];
    if (sgn(pivot) == 0) return false;
    for (std::size_t i = s + 1; i < size; ++i) {
      const mpz_class& factor = a[i * size + s];
      for (std::size_t j = s + 1; j < size; ++j) {
        mpz_class& cell = a[i * size + j];
        mpz_mul(cell.get_mpz_t(), cell.get_mpz_t(), pivot.get_mpz_t());
        mpz_submul(cell.get_mpz_t(), factor.get_mpz_t(), a[s * size + j].get_mpz_t());
        mpz_divexact(cell.get_mpz_t(), cell.get_mpz_t(), previous.get_mpz_t());
      }
    }
    previous = pivot;
  }
  return sgn(a[size * size - 1]) == 0;
}

}  // namespace

bool TPadicSolver::Factor(const std::vector<std::vector<mpz_class>>& b) {
  const std::size_t k = b.size();
  b_ = &b;
  k_ = k;
  if (k == 0 || k > MaxSize) return false;
  small_ = true;
  std::vector<std::uint64_t> a(k * k);
  // Whether the cell of fraction-free elimination may be nonzero: it is certainly 0 when it
  // was 0 and its row's multiplier or the pivot row's entry in its column is certainly 0.
  // One bit per column, rows of `words` words.
  const std::size_t words = (k + 63) / 64;
  std::vector<std::uint64_t> possible(k * words, 0);
  const auto mayBeNonzero = [&](std::size_t r, std::size_t q) {
    return ((possible[r * words + q / 64] >> (q % 64)) & 1) != 0;
  };
  // The squared norm of the first q + 1 entries of each row (bounds).
  std::vector<long double> prefix(k * k);
  rowSquares_.assign(k, 0);
  columnSquares_.assign(k, 0);
  for (std::size_t r = 0; r < k; ++r) {
    if (b[r].size() != k) return false;
    for (std::size_t q = 0; q < k; ++q) {
      const mpz_class& entry = b[r][q];
      long double square = 0;
      if (IsSmall(entry)) {
        const long value = mpz_get_si(entry.get_mpz_t());
        square = static_cast<long double>(value) * static_cast<long double>(value);
        a[r * k + q] = Residue(value);
      } else {
        small_ = false;
        if (!SquareBound(entry, square)) return false;
        a[r * k + q] = Residue(entry);
      }
      if (sgn(entry) != 0) possible[r * words + q / 64] |= std::uint64_t{1} << (q % 64);
      rowSquares_[r] += square;
      columnSquares_[q] += square;
      prefix[r * k + q] = rowSquares_[r];
    }
  }
  entries_.clear();
  largest_ = 0;
  if (small_) {
    entries_.reserve(k * k);
    for (const std::vector<mpz_class>& row : b) {
      for (const mpz_class& entry : row) {
        entries_.push_back(mpz_get_si(entry.get_mpz_t()));
        largest_ = std::max(largest_, static_cast<std::uint64_t>(std::abs(entries_.back())));
      }
    }
  }
  order_.assign(k, 0);
  inverse_.assign(k, 0);
  std::vector<char> taken(k, 0);
  // A cell 0 mod p is 0 over the integers when its minor (the rows taken so far and its own,
  // the first q + 1 columns) is below p by Hadamard's bound, or else when that minor is 0 by
  // fraction-free elimination, while those eliminations take fewer products in all than one
  // and a half eliminations of B would (or a few thousand, which is little for any k).
  std::size_t budget = k * k * k / 2 + 4096;
  const auto certainlyZero = [&](std::size_t row, std::size_t q) {
    long double bits = HalfLog2(prefix[row * k + q]);
    for (std::size_t step = 0; step < q; ++step) bits += HalfLog2(prefix[order_[step] * k + q]);
    if (bits + BoundMargin < PrimeBits) return true;
    const std::size_t work = (q + 1) * (q + 1) * (q + 1) / 3 + 1;
    if (work > budget) return false;
    budget -= work;
    return MinorIsZero(b, order_, row, q);
  };
  for (std::size_t q = 0; q < k; ++q) {
    std::size_t pivot = k;
    for (std::size_t r = 0; r < k && pivot == k; ++r) {
      if (taken[r] != 0) continue;
      if (a[r * k + q] != 0) {
        pivot = r;
      } else if (mayBeNonzero(r, q) && !certainlyZero(r, q)) {
        return false;
      }
    }
    if (pivot == k) return false;
    taken[pivot] = 1;
    order_[q] = pivot;
    inverse_[q] = InverseMod(a[pivot * k + q]);
    const std::uint64_t* pivotRow = &a[pivot * k];
    const std::uint64_t* pivotPossible = &possible[pivot * words];
    for (std::size_t r = 0; r < k; ++r) {
      if (taken[r] != 0) continue;
      std::uint64_t* row = &a[r * k];
      const std::uint64_t multiplier = MulMod(row[q], inverse_[q]);
      if (mayBeNonzero(r, q)) {
        // (Columns up to q are not looked at again in this row.)
        for (std::size_t w = 0; w < words; ++w) possible[r * words + w] |= pivotPossible[w];
      }
      if (multiplier != 0) {
        const std::uint64_t negated = PadicPrime - multiplier;
        for (std::size_t j = q + 1; j < k; ++j) {
          row[j] = (row[j] + negated * pivotRow[j]) % PadicPrime;
        }
      }
      row[q] = multiplier;
    }
  }
  factor_.resize(k * k);
  for (std::size_t q = 0; q < k; ++q) std::copy_n(&a[order_[q] * k], k, &factor_[q * k]);
  return true;
}

bool TPadicSolver::Solve(const std::vector<mpz_class>& rhs, bool transposed,
                         std::vector<mpz_class>& x, mpz_class& d) const {
  const std::size_t k = k_;
  if (k == 0 || rhs.size() != k) return false;
  // S is B or B^T: S(i, j) = B(i, j) or B(j, i).
  const std::vector<std::vector<mpz_class>>& b = *b_;
  const auto entry = [&](std::size_t i, std::size_t j) -> const mpz_class& {
    return transposed ? b[j][i] : b[i][j];
  };
  const std::size_t rowStride = transposed ? 1 : k;
  const std::size_t columnStride = transposed ? k : 1;
  const std::vector<long double>& rowSquares = transposed ? columnSquares_ : rowSquares_;
  const std::vector<long double>& columnSquares = transposed ? rowSquares_ : columnSquares_;

  // Hadamard's bounds, in bits: D on |det S| by rows and by columns; N on Cramer's numerators
  // by the columns (all of S's, each of norm at least 1, times |rhs|) and by the rows (S's row
  // i with rhs(i) beside it).
  bool small = small_;
  long double byRows = 0;
  long double byColumns = 0;
  long double numeratorByRows = 0;
  long double rhsSquares = 0;
  for (std::size_t i = 0; i < k; ++i) {
    long double square = 0;
    if (!SquareBound(rhs[i], square)) return false;
    small = small && IsSmall(rhs[i]);
    byRows += HalfLog2(rowSquares[i]);
    byColumns += HalfLog2(columnSquares[i]);
    rhsSquares += square;
    numeratorByRows += HalfLog2(rowSquares[i] + square);
  }
  const long double numeratorBits =
      std::min(numeratorByRows, byColumns + HalfLog2(rhsSquares)) + BoundMargin;
  const long double denominatorBits = std::min(byRows, byColumns) + BoundMargin;
  const auto nb = static_cast<unsigned long>(std::ceil(numeratorBits));
  const auto db = static_cast<unsigned long>(std::ceil(denominatorBits));
  const auto steps =
      static_cast<std::size_t>(static_cast<long double>(nb + db + 1) / PrimeBits) + 1;

  // The digits: S.x(i) = r(i) mod p from the factor, then r(i + 1) = (r(i) - S.x(i)) / p, on
  // 128-bit integers when they suffice.
  std::vector<TInt128> residual;
  std::vector<mpz_class> largeResidual;
  if (small) {
    residual.reserve(k);
    for (const mpz_class& value : rhs) residual.push_back(mpz_get_si(value.get_mpz_t()));
  } else {
    largeResidual = rhs;
  }
  const auto residue = [&](std::size_t i) {
    return small ? Residue(residual[i]) : Residue(largeResidual[i]);
  };
  // S.x(i) in 64 bits when k max |B(i, j)| (p - 1) < 2^63.
  const bool narrow = small && static_cast<TUInt128>(k) * largest_ <= (std::uint64_t{1} << 32);
  std::vector<std::uint64_t> digits(steps * k);
  std::vector<std::uint64_t> z(k);
  for (std::size_t step = 0; step < steps; ++step) {
    std::uint64_t* digit = &digits[step * k];
    if (!transposed) {
      // P B = L U: L z = P r, then U x = z.
      for (std::size_t q = 0; q < k; ++q) {
        const std::uint64_t* row = &factor_[q * k];
        TUInt128 sum = 0;
        for (std::size_t j = 0; j < q; ++j) sum += static_cast<TUInt128>(row[j] * z[j]);
        z[q] = SubMod(residue(order_[q]), Reduce(sum));
      }
      for (std::size_t q = k; q-- > 0;) {
        const std::uint64_t* row = &factor_[q * k];
        TUInt128 sum = 0;
        for (std::size_t j = q + 1; j < k; ++j) sum += static_cast<TUInt128>(row[j] * digit[j]);
        digit[q] = MulMod(SubMod(z[q], Reduce(sum)), inverse_[q]);
      }
    } else {
      // B^T P^T = U^T L^T: U^T z = r, then L^T u = z, x = P^T u.
      for (std::size_t q = 0; q < k; ++q) {
        TUInt128 sum = 0;
        for (std::size_t j = 0; j < q; ++j) sum += static_cast<TUInt128>(factor_[j * k + q] * z[j]);
        z[q] = MulMod(SubMod(residue(q), Reduce(sum)), inverse_[q]);
      }
      for (std::size_t q = k; q-- > 0;) {
        TUInt128 sum = 0;
        for (std::size_t j = q + 1; j < k; ++j)
          sum += static_cast<TUInt128>(factor_[j * k + q] * z[j]);
        z[q] = SubMod(z[q], Reduce(sum));
        digit[order_[q]] = z[q];
      }
    }
    if (step + 1 == steps) break;
    for (std::size_t i = 0; i < k; ++i) {
      if (small) {
        TInt128 value = residual[i];
        const std::int64_t* row = &entries_[i * rowStride];
        if (narrow) {
          std::int64_t product = 0;
          for (std::size_t j = 0; j < k; ++j)
            product += row[j * columnStride] * static_cast<std::int64_t>(digit[j]);
          value -= product;
        } else {
          for (std::size_t j = 0; j < k; ++j) {
            value -= static_cast<TInt128>(row[j * columnStride]) * static_cast<TInt128>(digit[j]);
          }
        }
        if (value % Prime128 != 0) return false;
        residual[i] = value / Prime128;
      } else {
        mpz_class& value = largeResidual[i];
        for (std::size_t j = 0; j < k; ++j)
          mpz_submul_ui(value.get_mpz_t(), entry(i, j).get_mpz_t(), digit[j]);
        if (mpz_divisible_ui_p(value.get_mpz_t(), PadicPrime) == 0) return false;
        mpz_divexact_ui(value.get_mpz_t(), value.get_mpz_t(), PadicPrime);
      }
    }
  }

  // X = the sum of x(i) p^i; then the common denominator over the unknowns one by one: d x(j)
  // has a numerator at most N and a denominator at most D / d, so it follows from d X(j) mod
  // p^K (an integer already when that residue is at most N in size).
  mpz_class modulus;
  mpz_ui_pow_ui(modulus.get_mpz_t(), PadicPrime, steps);
  mpz_class bound;
  mpz_ui_pow_ui(bound.get_mpz_t(), 2, nb);
  mpz_class denominatorBound;
  mpz_ui_pow_ui(denominatorBound.get_mpz_t(), 2, db);
  std::vector<mpz_class> lifted(k);
  for (std::size_t j = 0; j < k; ++j) {
    // Two digits at a time: x(i) + x(i + 1) p < p^2 < 2^62.
    mpz_class& value = lifted[j];
    std::size_t step = steps;
    if (step % 2 == 1) mpz_set_ui(value.get_mpz_t(), digits[--step * k + j]);
    while (step > 0) {
      step -= 2;
      mpz_mul_ui(value.get_mpz_t(), value.get_mpz_t(), PadicPrime * PadicPrime);
      mpz_add_ui(value.get_mpz_t(), value.get_mpz_t(),
                 digits[step * k + j] + digits[(step + 1) * k + j] * PadicPrime);
    }
  }
  mpz_class denominator = 1;
  mpz_class u;
  // u := d X(j) mod p^K, in (-p^K / 2, p^K / 2] when it is at most N in size.
  const auto scaled = [&](const mpz_class& value) {
    mpz_mul(u.get_mpz_t(), value.get_mpz_t(), denominator.get_mpz_t());
    mpz_mod(u.get_mpz_t(), u.get_mpz_t(), modulus.get_mpz_t());
    if (u > bound) u -= modulus;
    return u >= -bound;
  };
  std::vector<mpz_class> numerators(k);
  for (std::size_t j = 0; j < k; ++j) {
    if (!scaled(lifted[j])) {
      u += modulus;
      const mpz_class factor = ReconstructedDenominator(u, modulus, bound);
      if (factor > denominatorBound) return false;
      denominator *= factor;
      // The numerators so far over the new denominator.
      for (std::size_t earlier = 0; earlier < j; ++earlier) numerators[earlier] *= factor;
      if (!scaled(lifted[j])) return false;
    }
    numerators[j] = u;
  }

  // The check on integers: S.numerators = d rhs.
  mpz_class sum;
  for (std::size_t i = 0; i < k; ++i) {
    sum = rhs[i] * denominator;
    for (std::size_t j = 0; j < k; ++j) {
      const mpz_srcptr numerator = numerators[j].get_mpz_t();
      const std::int64_t value = small_ ? entries_[i * rowStride + j * columnStride] : 0;
      if (!small_) {
        mpz_submul(sum.get_mpz_t(), entry(i, j).get_mpz_t(), numerator);
      } else if (value > 0) {
        mpz_submul_ui(sum.get_mpz_t(), numerator, static_cast<unsigned long>(value));
      } else if (value < 0) {
        mpz_addmul_ui(sum.get_mpz_t(), numerator, static_cast<unsigned long>(-value));
      }
    }
    if (sgn(sum) != 0) return false;
  }
  x = std::move(numerators);
  d = denominator;
  return true;
}
