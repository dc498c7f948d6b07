#pragma once
// The leading bits of exact numbers, for the decisions that only need their size: the pricing
// of the exact tableau (whose entries are far outside the range of a long double at times) and
// the search in long double, which starts from the problem's rationals rounded.

#include <gmpxx.h>

#include <vector>

// |z| as mantissa * 2^exponent with the mantissa in [0.5, 1), the leading 64 bits kept.
struct TMagnitude {
  long double mantissa = 0;  // 0 for z = 0
  long exponent = 0;
};

TMagnitude Magnitude(const mpz_t z);

// log2 |z|, or a very large negative value for 0.
long double Log2(const mpz_t z);

// log2 of a sum of squares given as magnitudes.
long double Log2SumOfSquares(const std::vector<TMagnitude>& terms);

// The nearest long double (up to the last bit) of a rational, through the leading bits of its
// numerator and denominator.
long double ToLongDouble(const mpq_class& value);
