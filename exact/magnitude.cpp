/*
 * Splits GMP integers into a long double mantissa and a separate exponent, so that sizes far
 * outside floating-point range can still be compared. Magnitude does the splitting and the other
 * functions combine its results. A mantissa of 0 marks zero and is handled before any logarithm.
 */
#include "exact/magnitude.h"

#include <cmath>
#include <cstddef>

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
  // For z = 5, bits is 3 and top is 5 * 2^61, so the mantissa is 0.625 and 0.625 * 2^3 = 5.
  result.mantissa = std::ldexp(static_cast<long double>(mpz_get_ui(top)), -64);
  result.exponent = static_cast<long>(bits);
  mpz_clear(top);
  return result;
}

long double Log2(const mpz_t z) {
  const TMagnitude m = Magnitude(z);
  if (m.mantissa == 0) return -1e30L;
  return std::log2(m.mantissa) + static_cast<long double>(m.exponent);
}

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
    // Terms this far below the largest are negligible once squared, and skipping them keeps the
    // shift within int.
    if (t.mantissa == 0 || top - t.exponent > 4000) continue;
    const long double scaled = std::ldexp(t.mantissa, static_cast<int>(t.exponent - top));
    sum += scaled * scaled;
  }
  return std::log2(sum) + 2.0L * static_cast<long double>(top);
}

long double ToLongDouble(const mpq_class& value) {
  const TMagnitude num = Magnitude(value.get_num_mpz_t());
  if (num.mantissa == 0) return 0;
  const TMagnitude den = Magnitude(value.get_den_mpz_t());
  const long shift = num.exponent - den.exponent;
  long double result = num.mantissa / den.mantissa;
  // The quotient lies between 0.5 and 2, so shift alone settles the extremes before it is narrowed
  // to int.
  if (shift > 20000) {
    result = HUGE_VALL;
  } else if (shift < -20000) {
    result = 0;
  } else {
    result = std::ldexp(result, static_cast<int>(shift));
  }
  return sgn(value) < 0 ? -result : result;
}
