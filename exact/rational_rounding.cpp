#include "exact/rational_rounding.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr long MantissaBits = 64;      // of the 80-bit format, the leading bit included
constexpr long MinNormalExp = -16382;  // the least exponent of a normal value (2^-16382)
constexpr long MaxExp = 16383;         // the largest finite value is below 2^16384

long BitLength(const mpz_class& value) {
  return sgn(value) == 0 ? 0 : static_cast<long>(mpz_sizeinbase(value.get_mpz_t(), 2));
}

}  // namespace

long double NearestLongDouble(const mpq_class& value) {
  const int sign = sgn(value);
  if (sign == 0) return 0.0L;
  const mpz_class num = abs(value.get_num());
  const mpz_class& den = value.get_den();
  // The value lies in [2^e, 2^(e+1)) with e = exponent below.
  long exponent = BitLength(num) - BitLength(den);
  {
    mpz_class lhs = num;
    mpz_class rhs = den;
    if (exponent >= 0) {
      rhs <<= static_cast<mp_bitcnt_t>(exponent);
    } else {
      lhs <<= static_cast<mp_bitcnt_t>(-exponent);
    }
    if (lhs < rhs) --exponent;
  }
  if (exponent > MaxExp) return sign * std::numeric_limits<long double>::infinity();
  // Bits kept: 64 for a normal value, fewer below the normal range (at least none: then the
  // value rounds to 0 or to the least subnormal).
  long keep = MantissaBits;
  if (exponent < MinNormalExp) keep = MantissaBits - (MinNormalExp - exponent);
  if (keep < 0) return sign < 0 ? -0.0L : 0.0L;  // below half the least subnormal
  // q = floor(value * 2^shift) has `keep` bits; the remainder decides the rounding.
  const long shift = keep - 1 - exponent;
  mpz_class scaledNum = num;
  mpz_class scaledDen = den;
  if (shift >= 0) {
    scaledNum <<= static_cast<mp_bitcnt_t>(shift);
  } else {
    scaledDen <<= static_cast<mp_bitcnt_t>(-shift);
  }
  mpz_class quotient;
  mpz_class remainder;
  mpz_tdiv_qr(quotient.get_mpz_t(), remainder.get_mpz_t(), scaledNum.get_mpz_t(),
              scaledDen.get_mpz_t());
  // Round half to even: compare twice the remainder with the divisor.
  remainder <<= 1;
  const int half = cmp(remainder, scaledDen);
  if (half > 0 || (half == 0 && mpz_odd_p(quotient.get_mpz_t()) != 0)) ++quotient;
  // The quotient now has at most 64 bits (a carry out of 64 bits leaves 2^64, still exact).
  std::uint64_t mantissa = 0;
  long scale = -shift;
  if (BitLength(quotient) > MantissaBits) {
    quotient >>= 1;  // 2^64, even
    ++scale;
  }
  mantissa = mpz_get_ui(quotient.get_mpz_t());
  if (scale + BitLength(quotient) - 1 > MaxExp) {
    return sign * std::numeric_limits<long double>::infinity();
  }
  // Both factors are exact and so is their product: a 64-bit integer and a power of two that
  // the result's exponent admits.
  const long double magnitude =
      std::ldexp(static_cast<long double>(mantissa), static_cast<int>(scale));
  return sign < 0 ? -magnitude : magnitude;
}

TDecimalLeading LeadingDecimal(const mpq_class& value) {
  TDecimalLeading leading;
  const int sign = sgn(value);
  if (sign == 0) return leading;
  leading.negative = sign < 0;
  const mpz_class numerator = abs(value.get_num());
  const mpz_class& denominator = value.get_den();
  constexpr long Digits = 18;
  const mpz_class lowest("100000000000000000");  // 10^17
  const mpz_class highest = lowest * 10;
  // 10^(e - 1) <= |value| < 10^e for e within one of the digit counts' difference.
  long exponent = static_cast<long>(mpz_sizeinbase(numerator.get_mpz_t(), 10)) -
                  static_cast<long>(mpz_sizeinbase(denominator.get_mpz_t(), 10));
  mpz_class quotient;
  mpz_class remainder;
  mpz_class divisor;
  for (;;) {
    // quotient = floor(|value| * 10^(Digits - exponent)), the remainder over `divisor`.
    mpz_class scaled = numerator;
    divisor = denominator;
    mpz_class power;
    const long shift = Digits - exponent;
    mpz_ui_pow_ui(power.get_mpz_t(), 10, static_cast<unsigned long>(shift < 0 ? -shift : shift));
    if (shift >= 0) {
      scaled *= power;
    } else {
      divisor *= power;
    }
    mpz_fdiv_qr(quotient.get_mpz_t(), remainder.get_mpz_t(), scaled.get_mpz_t(),
                divisor.get_mpz_t());
    if (quotient < lowest) {
      --exponent;
    } else if (quotient >= highest) {
      ++exponent;
    } else {
      break;
    }
  }
  // Ties to even.
  const int half = cmp(2 * remainder, divisor);
  if (half > 0 || (half == 0 && mpz_odd_p(quotient.get_mpz_t()) != 0)) ++quotient;
  if (quotient == highest) {
    quotient = lowest;
    ++exponent;
  }
  leading.digits = static_cast<std::uint64_t>(quotient.get_ui());
  leading.exponent = exponent;
  return leading;
}

TExactValue ExactValue(const mpq_class& value) {
  TExactValue converted{value.get_str(), NearestLongDouble(value), {}};
  if (std::isinf(converted.value)) converted.decimal = LeadingDecimal(value);
  return converted;
}
