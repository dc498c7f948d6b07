#pragma once
// A system of equations brought to a basis, exactly: the rows [A | b] multiplied by B^-1, B
// the basis's columns of A. Shared by the report's tableaux of the run's iterations and the
// sensitivity analysis; its integer-row scaling and its fraction-free elimination are those of
// the exact simplex method too (the tableau and the basis confirmation).

#include <gmpxx.h>

#include <cstddef>
#include <vector>

using TRationalMatrix = std::vector<std::vector<mpq_class>>;

// The least common multiple of `scale` and the denominators of `row`: the factor that makes
// the row (with whatever `scale` stands for) integers.
mpz_class CommonDenominator(const std::vector<mpq_class>& row, const mpz_class& scale = 1);

// value * scale, an integer for a `scale` that is a multiple of value's denominator (either
// sign).
mpz_class ScaledToInteger(const mpq_class& value, const mpz_class& scale);

// The same product before its entries become fractions: `rows` holds det times B^-1 rows
// (integers, in basis order), det > 0 the determinant of B with each row of `rows` first
// multiplied by the common denominator of its entries. Every entry is a minor of those
// integer rows, so that further exchanges on them (new entry = (pivot * entry - the products of
// the pivot's row and column) / det, then det = pivot) divide exactly.
struct TIntegerReduction {
  mpz_class det;
  std::vector<std::vector<mpz_class>> rows;
};

// One row of a fraction-free exchange at column q whose pivot row is `pivotRow`: every entry
// becomes (pivot * entry - row(q) * pivotRow's entry) / previous, `previous` the pivot of the
// exchange before (1 at the start), an exact division when the rows are minors of integer rows
// (as those of TIntegerReduction are).
void FractionFreeUpdate(std::vector<mpz_class>& row, const std::vector<mpz_class>& pivotRow,
                        std::size_t q, const mpz_class& previous);

// ReduceToBasis: B^-1 times `rows` (m rows of equal width), B the m columns `basis` (0-based
// column numbers of `rows`, basis position k in row k of the result, so that B^-1 B = I there).
// Fraction-free Gauss-Jordan elimination on the rows scaled to integers (each entry kept as D
// times the true one, D the determinant of the basis so far: all divisions exact), one
// canonical fraction per entry at the end. False, with `reduced` unset, when a basis column is
// out of range or B is singular.
//   throws  std::bad_alloc
bool ReduceToBasis(const TRationalMatrix& rows, const std::vector<std::size_t>& basis,
                   TRationalMatrix& reduced);
bool ReduceToBasis(const TRationalMatrix& rows, const std::vector<std::size_t>& basis,
                   TIntegerReduction& reduced);

// The entries of `integers` as canonical fractions: rows / det.
//   throws  std::bad_alloc
TRationalMatrix Fractions(const TIntegerReduction& integers);
