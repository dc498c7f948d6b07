/*
 * Expresses the rows of a rational matrix in terms of a chosen basis, B^-1 rows, without rounding.
 * Each row is first scaled to integers, then fraction-free Gauss-Jordan steps run on the integers,
 * so no fraction is reduced during the elimination. The result is integer rows over one positive
 * determinant, which Fractions turns back into rationals when the caller wants them.
 */
#include "exact/basis_reduction.h"

#include <utility>

namespace {

// Row `row` times the least common multiple of its denominators: integers.
std::vector<mpz_class> IntegerRow(const std::vector<mpq_class>& row) {
  const mpz_class scale = CommonDenominator(row);
  std::vector<mpz_class> scaled;
  scaled.reserve(row.size());
  for (const mpq_class& entry : row) scaled.push_back(ScaledToInteger(entry, scale));
  return scaled;
}

}  // namespace

// The result is a multiple of `scale` as well as of each denominator: 1/6 and 3/4 with scale 1
// give 12. An empty row gives `scale` itself.
mpz_class CommonDenominator(const std::vector<mpq_class>& row, const mpz_class& scale) {
  mpz_class common = scale;
  for (const mpq_class& entry : row) {
    mpz_lcm(common.get_mpz_t(), common.get_mpz_t(), entry.get_den_mpz_t());
  }
  return common;
}

// The denominator must divide `scale`, since mpz_divexact is only valid without a remainder: 5/6
// with scale 12 gives 5 * 2 = 10.
mpz_class ScaledToInteger(const mpq_class& value, const mpz_class& scale) {
  if (value.get_den() == 1) return value.get_num() * scale;
  mpz_class factor;
  mpz_divexact(factor.get_mpz_t(), scale.get_mpz_t(), value.get_den_mpz_t());
  return value.get_num() * factor;
}

void FractionFreeUpdate(std::vector<mpz_class>& row, const std::vector<mpz_class>& pivotRow,
                        std::size_t q, const mpz_class& previous) {
  // A copy, because the loop overwrites row[q] (with 0) while later entries still need it.
  const mpz_class factor = row[q];
  const mpz_class& pivot = pivotRow[q];
  mpz_class product;
  for (std::size_t j = 0; j < row.size(); ++j) {
    mpz_mul(product.get_mpz_t(), row[j].get_mpz_t(), pivot.get_mpz_t());
    // A zero factor saves only the subtraction; the row must still be multiplied by pivot /
    // previous to stay on the same scale as the others.
    if (sgn(factor) != 0) {
      mpz_submul(product.get_mpz_t(), factor.get_mpz_t(), pivotRow[j].get_mpz_t());
    }
    mpz_divexact(row[j].get_mpz_t(), product.get_mpz_t(), previous.get_mpz_t());
  }
}

bool ReduceToBasis(const TRationalMatrix& rows, const std::vector<std::size_t>& basis,
                   TIntegerReduction& reduced) {
  const std::size_t m = rows.size();
  if (basis.size() != m) return false;
  const std::size_t width = m == 0 ? 0 : rows[0].size();
  for (const std::size_t column : basis) {
    if (column >= width) return false;
  }
  // Scaling row i by s(i) scales B's row alike: (S B)^-1 (S rows) = B^-1 rows.
  std::vector<std::vector<mpz_class>> work;
  work.reserve(m);
  for (const std::vector<mpq_class>& row : rows) work.push_back(IntegerRow(row));

  std::vector<std::size_t> rowOf(m);  // rowOf[k]: the row that basis position k pivoted in
  std::vector<bool> taken(m, false);
  mpz_class previous = 1;
  for (std::size_t k = 0; k < m; ++k) {
    const std::size_t q = basis[k];
    std::size_t pivot = m;
    for (std::size_t r = 0; r < m; ++r) {
      if (!taken[r] && sgn(work[r][q]) != 0) {
        pivot = r;
        break;
      }
    }
    // No free row has a nonzero entry here: the basis is singular, or names a column twice.
    // `reduced` is still untouched.
    if (pivot == m) return false;
    taken[pivot] = true;
    rowOf[k] = pivot;
    // Rows already taken are updated too, so no back substitution is needed. For (0 2 4), (3 1 5)
    // and basis 0, 1, the pivots are 3 and 6, leaving (0 6 12) and (6 0 6): determinant 6, values
    // 1 and 2.
    for (std::size_t r = 0; r < m; ++r) {
      if (r != pivot) FractionFreeUpdate(work[r], work[pivot], q, previous);
    }
    previous = work[pivot][q];
  }
  // Every row now holds D times its row of B^-1 rows, D = previous; made positive.
  const bool negate = sgn(previous) < 0;
  reduced.det = negate ? mpz_class(-previous) : previous;
  reduced.rows.assign(m, {});
  for (std::size_t k = 0; k < m; ++k) {
    // Rows come out in basis order, not in the order of the equations.
    reduced.rows[k] = std::move(work[rowOf[k]]);
    if (!negate) continue;
    for (mpz_class& entry : reduced.rows[k]) mpz_neg(entry.get_mpz_t(), entry.get_mpz_t());
  }
  return true;
}

TRationalMatrix Fractions(const TIntegerReduction& integers) {
  const std::size_t m = integers.rows.size();
  const std::size_t width = m == 0 ? 0 : integers.rows[0].size();
  TRationalMatrix reduced(m, std::vector<mpq_class>(width));
  for (std::size_t k = 0; k < m; ++k) {
    for (std::size_t j = 0; j < width; ++j) {
      const mpz_class& entry = integers.rows[k][j];
      // A default mpq_class is already 0/1.
      if (sgn(entry) == 0) continue;
      reduced[k][j].get_num() = entry;
      reduced[k][j].get_den() = integers.det;
      reduced[k][j].canonicalize();
    }
  }
  return reduced;
}

bool ReduceToBasis(const TRationalMatrix& rows, const std::vector<std::size_t>& basis,
                   TRationalMatrix& reduced) {
  TIntegerReduction integers;
  if (!ReduceToBasis(rows, basis, integers)) return false;
  reduced = Fractions(integers);
  return true;
}
