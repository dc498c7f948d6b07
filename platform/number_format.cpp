#include "platform/number_format.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>

// Both forms work on the exact binary value m * 2^e of the 80-bit number (64-bit significand
// m) with integer arithmetic: 128 bits for the fixed form below 2^120 and the general form from
// 1 to 2^120, four 64-bit limbs for the general form from 2^-130 to 1. There the digits are
// exact; the run log's common case (below 2^26, up to 7 decimals) costs about a hundred
// instructions a number. Outside that range (the exponent form of the fixed form, the general
// form of very small and very large values) the digits come from the C library's "%.17Le",
// which prints the 18 leading digits of the exact value rounded to nearest even (glibc converts
// long double exactly).

namespace {

static_assert(std::numeric_limits<long double>::digits == 64,
              "the formatting needs the 80-bit x87 long double");

__extension__ typedef unsigned __int128 TUInt128;

constexpr std::array<TUInt128, 39> MakePowersOfTen() {
  std::array<TUInt128, 39> powers{};
  TUInt128 power = 1;
  for (auto& entry : powers) {
    entry = power;
    power *= 10;
  }
  return powers;
}

constexpr std::array<TUInt128, 39> Pow10 = MakePowersOfTen();

// 10^k for k = 0..19, all below 2^64.
constexpr std::array<std::uint64_t, 20> MakeSmallPowersOfTen() {
  std::array<std::uint64_t, 20> powers{};
  for (std::size_t k = 0; k < powers.size(); ++k) {
    powers[k] = static_cast<std::uint64_t>(Pow10[k]);
  }
  return powers;
}

constexpr std::array<std::uint64_t, 20> Pow10u = MakeSmallPowersOfTen();

constexpr std::uint64_t EightDigitLimit = 100000000;  // 10^8

// Decimals of the first rounding stage below 10 (units of 1E-17) and significant digits of it
// from 10 up.
constexpr int StageOneDecimals = 17;
constexpr int StageOneDigits = 18;

// Digits of the mantissa printed by "%.17Le".
constexpr int PrintedDigits = 18;

// |value| = m * 2^e exactly when finite; `biased` is the stored exponent (0x7FFF for infinities
// and NaNs).
struct TBinary {
  std::uint64_t m;
  int e;
  int biased;
  bool negative;
};

constexpr int ExponentBias = 16383;
constexpr int SpecialExponent = 0x7FFF;

// Reads the bits rather than using x87 instructions: the classifying and comparing
// instructions cost more than the whole conversion.
TBinary Decompose(long double value) {
  // x87 layout: bytes 0..7 the significand with its explicit integer bit, bytes 8..9 the sign
  // and the 15-bit biased exponent.
  std::uint64_t m = 0;
  std::uint16_t signAndExponent = 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
  std::memcpy(&m, bytes, sizeof m);
  std::memcpy(&signAndExponent, bytes + sizeof m, sizeof signAndExponent);
  const int biased = signAndExponent & 0x7FFF;
  // Subnormal numbers share the exponent of the smallest normal ones.
  return {m, (biased == 0 ? 1 : biased) - ExponentBias - 63, biased,
          (signAndExponent & 0x8000) != 0};
}

// Decimal digits of x > 0.
int DecimalDigits(TUInt128 x) {
  const auto high = static_cast<std::uint64_t>(x >> 64);
  const int bits = high != 0 ? 128 - __builtin_clzll(high)
                             : 64 - __builtin_clzll(static_cast<std::uint64_t>(x) | 1);
  const int guess = (bits * 1233) >> 12;  // 1233 / 4096 ~ log10(2); guess or guess + 1 digits
  return guess + (x >= Pow10[static_cast<std::size_t>(guess)] ? 1 : 0);
}

// Decimal digits of v, 1 for 0.
int DecimalDigits64(std::uint64_t v) {
  const int bits = 64 - __builtin_clzll(v | 1);
  const int guess = (bits * 1233) >> 12;
  return guess + ((v | 1) >= Pow10u[static_cast<std::size_t>(guess)] ? 1 : 0);
}

// n / 10^k rounded down, for n < 2^61 and k = 0..18, as one multiplication: with
// L = ceil(log2 10^k), S = 63 + L and M = ceil(2^S / 10^k) < 2^64, the excess
// E = M * 10^k - 2^S is below 10^k <= 2^L, so n * E < 2^61 * 2^L < 2^S and
// floor(n * M / 2^S) = floor(n / 10^k + n * E / (10^k * 2^S)) = floor(n / 10^k).
struct TReciprocal {
  std::uint64_t multiplier;
  int shift;
};

constexpr std::array<TReciprocal, 19> MakeReciprocals() {
  std::array<TReciprocal, 19> reciprocals{};
  for (std::size_t k = 0; k < reciprocals.size(); ++k) {
    const auto divisor = static_cast<std::uint64_t>(Pow10[k]);
    int log2 = 0;
    while ((std::uint64_t{1} << log2) < divisor) ++log2;
    const int shift = 63 + log2;
    const TUInt128 power = TUInt128{1} << shift;
    reciprocals[k] = {static_cast<std::uint64_t>((power + divisor - 1) / divisor), shift};
  }
  return reciprocals;
}

constexpr std::array<TReciprocal, 19> Reciprocals = MakeReciprocals();

std::uint64_t DividePow10(std::uint64_t n, int k) {
  const TReciprocal& r = Reciprocals[static_cast<std::size_t>(k)];
  return static_cast<std::uint64_t>((TUInt128{n} * r.multiplier) >> r.shift);
}

// p / 2^s rounded to nearest even, for 1 <= s <= 127.
// With p = q * 2^s + r, adding 2^(s-1) - 1 and the lowest bit of q carries into q exactly when
// r > 2^(s-1), or r = 2^(s-1) and q is odd. Every caller has p + 2^(s-1) < 2^128.
TUInt128 ShiftRoundHalfEven(TUInt128 p, int s) {
  const TUInt128 odd = (p >> s) & 1;
  return (p + ((TUInt128{1} << (s - 1)) - 1) + odd) >> s;
}

// The first rounding stage: magnitude = digits * 10^-decimals (decimals < 0 stands for
// trailing zeros before the point).
struct TDecimal {
  std::uint64_t digits;
  int decimals;
};

// Stage 1 for 0 <= m * 2^e < 2^120: rounded half-even to units of 1E-17 below 10 and to
// 18 significant digits from 10 up.
TDecimal RoundStageOne(TBinary x) {
  const TUInt128 integerPart = x.e >= 0    ? TUInt128{x.m} << x.e
                               : x.e > -64 ? TUInt128{x.m >> -x.e}
                                           : TUInt128{0};
  if (integerPart < 10) {
    // x < 10 has e <= -60, and m * 10^17 < 2^121; a shift of 128 or more leaves less than 1/2.
    const int s = -x.e;
    if (x.m == 0 || s >= 128) {
      return {0, StageOneDecimals};
    }
    const TUInt128 p = TUInt128{x.m} * Pow10[StageOneDecimals];
    return {static_cast<std::uint64_t>(ShiftRoundHalfEven(p, s)), StageOneDecimals};
  }
  const int k = DecimalDigits(integerPart);
  if (k <= StageOneDigits) {
    // Here x < 10^18 < 2^60, so e < 0, and m * 10^(18 - k) < 2^118.
    const TUInt128 p = TUInt128{x.m} * Pow10[static_cast<std::size_t>(StageOneDigits - k)];
    return {static_cast<std::uint64_t>(ShiftRoundHalfEven(p, -x.e)), StageOneDigits - k};
  }
  // More than 18 integer digits: x / 10^(k - 18), where x has a fraction only when k = 19
  // (then 2^-e <= 16).
  const TUInt128 unit = Pow10[static_cast<std::size_t>(k - StageOneDigits)];
  const TUInt128 numerator = x.e >= 0 ? integerPart : TUInt128{x.m};
  const TUInt128 denominator = x.e >= 0 ? unit : unit << -x.e;
  TUInt128 q = numerator / denominator;
  const TUInt128 rest2 = (numerator % denominator) * 2;
  if (rest2 > denominator || (rest2 == denominator && (q & 1) != 0)) {
    ++q;
  }
  return {static_cast<std::uint64_t>(q), StageOneDigits - k};
}

// Whether |x| is an integer below 10^18 (zero included), and which. Both stages keep such a
// value exactly (at most 18 significant digits, no fraction to round), so its digits with d
// zeros after the point are the text: the common case of ordinary data, without the 128-bit
// arithmetic.
bool ExactSmallInteger(TBinary x, std::uint64_t& integer) {
  if (x.m == 0) {
    integer = 0;
    return true;
  }
  if (x.e >= 0 || x.e < -63) return false;  // from 2^63 up, or below 1
  const int shift = -x.e;
  if ((x.m & ((std::uint64_t{1} << shift) - 1)) != 0) return false;
  integer = x.m >> shift;
  return integer < 1000000000000000000ULL;
}

constexpr std::array<char, 200> MakeDigitPairs() {
  std::array<char, 200> pairs{};
  for (std::size_t i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}

constexpr std::array<char, 200> DigitPairs = MakeDigitPairs();

// Writes exactly `count` decimal digits of v (leading zeros included, higher digits dropped),
// ending just before `end`. Two digits a step halve the chain of dependent divisions.
void WriteDigits(std::uint64_t v, int count, char* end) {
  for (; count >= 2; count -= 2) {
    end -= 2;
    std::memcpy(end, &DigitPairs[2 * (v % 100)], 2);
    v /= 100;
  }
  if (count > 0) {
    end[-1] = static_cast<char>('0' + v % 10);
  }
}

// The eight decimal digits of v < 10^8 (leading zeros included) as eight bytes of 0..9 in the
// order of memory, all at once: the two halves of four digits, their pairs and their digits
// are split in the lanes of one 64-bit word, each division a multiplication and a shift that
// is exact for the lane's range (v / 10^4 = v * 109951163 >> 40 for v < 10^8, since
// 109951163 * 10^4 - 2^40 = 2224 and 2224 * 10^8 < 2^40; y / 100 = y * 10486 >> 20 for
// y < 10^4; z / 10 = z * 103 >> 10 for z < 100). A step puts the quotient q of each lane's
// value y into the lane and the rest above it: q | (y - c * q) << w, which is
// (y << w) + q * (1 - (c << w)) modulo 2^64, as no lane borrows from the next.
[[gnu::always_inline]] inline std::uint64_t EightDigitValues(std::uint64_t v) {
  const std::uint64_t high4 = (v * 109951163) >> 40;
  const std::uint64_t halves = (v << 32) + high4 * (1 - (std::uint64_t{10000} << 32));
  const std::uint64_t high2 = ((halves * 10486) >> 20) & 0x0000007F0000007FULL;
  const std::uint64_t pairs = (halves << 16) + high2 * (1 - (std::uint64_t{100} << 16));
  const std::uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F000F000FULL;
  return (pairs << 8) + tens * (1 - (std::uint64_t{10} << 8));
}

constexpr std::uint64_t AsciiZeros = 0x3030303030303030ULL;
constexpr std::uint64_t Blanks = 0x2020202020202020ULL;

// Digits of the number whose EightDigitValues are `values`: the leading zero bytes are the
// low ones; at least one digit.
int DigitsOfEight(std::uint64_t values) {
  return 8 - (__builtin_ctzll(values | (std::uint64_t{1} << 56)) >> 3);
}

// Writes `text` right-aligned in `width` characters at `out`; returns the end of the field.
char* WriteRightAligned(char* out, const char* text, std::size_t length, int width) {
  const std::size_t field = width > 0 ? static_cast<std::size_t>(width) : 0;
  if (field > length) {
    std::memset(out, ' ', field - length);
    out += field - length;
  }
  std::memcpy(out, text, length);
  return out + length;
}

// The 18 leading digits of magnitude > 0, rounded half-even, and the decimal exponent X of
// d0.d1...d17 * 10^X. The separator that the C library prints depends on the process locale,
// so only the digits are taken from its text; every digit the text would lack reads 0.
int PrintLeadingDigits(long double magnitude, char (&digits)[PrintedDigits]) {
  std::fill(std::begin(digits), std::end(digits), '0');
  char text[64];
  std::snprintf(text, sizeof text, "%.17Le", magnitude);
  int count = 0;
  const char* p = text;
  for (; *p != 0 && *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9' && count < PrintedDigits) {
      digits[count++] = *p;
    }
  }
  int exponent = 0;
  const bool negativeExponent = *p == 'e' && p[1] == '-';
  for (p += (*p == 'e' ? 2 : 0); *p >= '0' && *p <= '9'; ++p) {
    exponent = exponent * 10 + (*p - '0');
  }
  return negativeExponent ? -exponent : exponent;
}

// Keeps digits[0..kept) and raises the last kept digit when digits[kept] >= '5', carrying
// left; returns 1 when the carry ran out of the first digit (the digits then read 1000...).
int CutRoundHalfUp(char* digits, int kept) {
  if (digits[kept] < '5') {
    return 0;
  }
  int i = kept - 1;
  while (i >= 0 && digits[i] == '9') {
    digits[i--] = '0';
  }
  if (i < 0) {
    digits[0] = '1';
    return 1;
  }
  ++digits[i];
  return 0;
}

// " d.dddE+dddd" (at least four exponent digits) from the 18 leading digits of a magnitude,
// rounded half-even, with the exponent of d0.d1...d17 * 10^exponent: the digits cut to the
// width's decimals, rounded half up. `text` has room for 64 characters; returns the end.
char* WriteExponentDigits(char* text, char (&digits)[PrintedDigits], long long exponent,
                          bool negative, int width) {
  const int decimals = width - 9 < 1 ? 1 : (width - 9 > 17 ? 17 : width - 9);
  if (decimals + 1 < PrintedDigits) {
    exponent += CutRoundHalfUp(digits, decimals + 1);
  }
  char* p = text;
  *p++ = negative ? '-' : ' ';
  *p++ = digits[0];
  *p++ = '.';
  std::memcpy(p, digits + 1, static_cast<std::size_t>(decimals));
  p += decimals;
  *p++ = 'E';
  *p++ = exponent < 0 ? '-' : '+';
  const auto absExponent = static_cast<std::uint64_t>(exponent < 0 ? -exponent : exponent);
  const int exponentDigits = std::max(4, DecimalDigits64(absExponent));
  WriteDigits(absExponent, exponentDigits, p + exponentDigits);
  return p + exponentDigits;
}

// " d.dddE+dddd" for magnitudes from 2^120 up.
char* WriteExponentForm(char* out, long double magnitude, bool negative, int width) {
  char digits[PrintedDigits];
  const int exponent = PrintLeadingDigits(magnitude, digits);
  char text[64];
  const char* end = WriteExponentDigits(text, digits, exponent, negative, width);
  return WriteRightAligned(out, text, static_cast<std::size_t>(end - text), width);
}

// The 18 leading digits of a finite magnitude x > 0, rounded half-even: x is about
// digits * 10^(exponent - 18), 10^17 <= digits < 10^18.
struct TLeading {
  std::uint64_t digits;
  int exponent;
};

// 10^q for q = 0..WideDecimals in three 64-bit limbs, the lowest first (10^57 < 2^190).
constexpr int WideDecimals = 57;

struct TWidePower {
  std::array<std::uint64_t, 3> limbs;
};

constexpr std::array<TWidePower, WideDecimals + 1> MakeWidePowersOfTen() {
  std::array<TWidePower, WideDecimals + 1> powers{};
  std::array<std::uint64_t, 3> power{1, 0, 0};
  for (auto& entry : powers) {
    entry.limbs = power;
    TUInt128 carry = 0;
    for (auto& limb : power) {
      const TUInt128 product = TUInt128{limb} * 10 + carry;
      limb = static_cast<std::uint64_t>(product);
      carry = product >> 64;
    }
  }
  return powers;
}

constexpr std::array<TWidePower, WideDecimals + 1> WidePow10 = MakeWidePowersOfTen();

// m * 10^q exactly, in four limbs, the lowest first, for q <= WideDecimals.
struct TWideProduct {
  std::array<std::uint64_t, 5> limbs;  // the fifth is 0, for reading 64 bits from anywhere

  // The 64 bits from bit `at` up (at < 256).
  std::uint64_t BitsFrom(int at) const {
    const auto limb = static_cast<std::size_t>(at / 64);
    const int shift = at % 64;
    const std::uint64_t low = limbs[limb] >> shift;
    return shift == 0 ? low : low | (limbs[limb + 1] << (64 - shift));
  }
  // Whether every bit below `at` is 0 (0 < at < 256).
  bool ZeroBelow(int at) const {
    const auto limb = static_cast<std::size_t>(at / 64);
    for (std::size_t k = 0; k < limb; ++k) {
      if (limbs[k] != 0) return false;
    }
    const int shift = at % 64;
    return shift == 0 || (limbs[limb] << (64 - shift)) == 0;
  }
};

TWideProduct WideProduct(std::uint64_t m, int q) {
  const TWidePower& power = WidePow10[static_cast<std::size_t>(q)];
  TWideProduct p{};
  TUInt128 carry = 0;
  for (std::size_t k = 0; k < 3; ++k) {
    const TUInt128 product = TUInt128{m} * power.limbs[k] + carry;
    p.limbs[k] = static_cast<std::uint64_t>(product);
    carry = product >> 64;
  }
  p.limbs[3] = static_cast<std::uint64_t>(carry);
  return p;
}

// From 2^-130 to 2^120 exactly: below 1 as m * 10^q / 2^-e in four limbs for the smallest q
// with at least 18 integer digits (then fewer than 19), rounded half-even; from 1 up the first
// stage of the fixed form (18 significant digits there). Elsewhere from the C library.
TLeading LeadingDigits(TBinary x, long double magnitude) {
  constexpr std::uint64_t Lowest = 100000000000000000ULL;  // 10^17
  std::uint64_t digits = 0;
  int exponent = 0;
  bool exact = false;
  if (x.biased >= ExponentBias - 130 && x.biased < ExponentBias + 120) {
    if (x.e > -64) {  // from 1 up
      const TDecimal stageOne = RoundStageOne(x);
      digits = stageOne.digits;
      exponent = StageOneDigits - stageOne.decimals;
      exact = true;
    } else {
      // x = m * 2^-s < 2^(L - s) for m of L bits, so log10 x < t * log10 2 with t = L - s < 0,
      // and 17 - floor(t * 1233 / 4096) (1233 / 4096 just below log10 2) is at most the q
      // sought, which is 17 - floor(log10 x); x >= 2^(t - 1) puts that at most 2 higher.
      const int s = -x.e;
      const int t = 64 - __builtin_clzll(x.m) - s;
      for (int q = 17 - ((t * 1233) >> 12); q <= WideDecimals && !exact; ++q) {
        const TWideProduct p = WideProduct(x.m, q);
        const std::uint64_t quotient = p.BitsFrom(s);
        if (quotient >= Lowest) {
          // Half-even: up when the bit below is set and either a lower bit or the last kept
          // bit is set.
          const bool half = ((p.BitsFrom(s - 1)) & 1) != 0;
          const bool up = half && ((quotient & 1) != 0 || !p.ZeroBelow(s - 1));
          digits = quotient + (up ? 1 : 0);
          exponent = 18 - q;
          exact = true;
        }
      }
    }
  }
  if (!exact) {
    char text[PrintedDigits];
    exponent = PrintLeadingDigits(magnitude, text) + 1;
    for (char digit : text) digits = digits * 10 + static_cast<std::uint64_t>(digit - '0');
  }
  if (digits == 10 * Lowest) {  // a carry out of the first digit
    digits = Lowest;
    ++exponent;
  }
  return {digits, exponent};
}

}  // namespace

namespace {

// Every case but the common one of WriteFixed.
[[gnu::noinline]] char* WriteFixedGeneral(char* out, long double value, int width, int decimals) {
  const TBinary x = Decompose(value);
  if (x.biased == SpecialExponent) {
    // Infinities have a significand of just the integer bit; everything else is a NaN.
    const bool infinite = (x.m << 1) == 0;
    return WriteRightAligned(out, !infinite ? "Nan" : (x.negative ? "-Inf" : "+Inf"),
                             infinite ? 4 : 3, width);
  }
  const bool negative = x.negative;
  if (x.biased >= ExponentBias + 120) {
    return WriteExponentForm(out, std::fabs(value), negative, width);
  }
  const int d = decimals > 0 ? decimals : 0;

  std::uint64_t kept = 0;
  int keptDecimals = 0;
  if (!ExactSmallInteger(x, kept)) {
    // Stage 2: cut after d decimals, rounding half up on the first digit cut off.
    const TDecimal stageOne = RoundStageOne(x);
    kept = stageOne.digits;
    keptDecimals = stageOne.decimals;
    if (d < keptDecimals) {
      const int cut = keptDecimals - d;  // 1..17
      kept = DividePow10(kept + Pow10u[static_cast<std::size_t>(cut)] / 2, cut);
      keptDecimals = d;
    }
  }

  // kept * 10^-keptDecimals: its integer part (at least one digit), zeros up to the point when
  // keptDecimals < 0, the point, its fraction digits, zeros up to d decimals.
  std::uint64_t integer = kept;
  std::uint64_t fraction = 0;
  int fractionDigits = 0;
  int integerZeros = 0;
  if (keptDecimals > 0) {
    integer = DividePow10(kept, keptDecimals);
    fraction = kept - integer * Pow10u[static_cast<std::size_t>(keptDecimals)];
    fractionDigits = keptDecimals;
  } else {
    integerZeros = -keptDecimals;
  }
  const int integerDigits = DecimalDigits64(integer);
  const std::size_t length = (negative ? 1 : 0) + static_cast<std::size_t>(integerDigits) +
                             static_cast<std::size_t>(integerZeros) +
                             (d > 0 ? 1 + static_cast<std::size_t>(d) : 0);
  char* p = out;
  if (width > 0 && static_cast<std::size_t>(width) > length) {
    std::memset(p, ' ', static_cast<std::size_t>(width) - length);
    p += static_cast<std::size_t>(width) - length;
  }
  if (negative) *p++ = '-';
  p += integerDigits;
  WriteDigits(integer, integerDigits, p);
  if (integerZeros > 0) {
    std::memset(p, '0', static_cast<std::size_t>(integerZeros));
    p += integerZeros;
  }
  if (d > 0) {
    *p++ = '.';
    p += fractionDigits;
    WriteDigits(fraction, fractionDigits, p);
    std::memset(p, '0', static_cast<std::size_t>(d - fractionDigits));
    p += d - fractionDigits;
  }
  return p;
}

// The text of v < 10^8 as eight characters in the order of memory, leading zeros included,
// and the count of its digits (at least one).
struct TEightDigits {
  std::uint64_t text;
  int digits;
};

[[gnu::always_inline]] inline TEightDigits EightDigits(std::uint64_t v) {
  const std::uint64_t values = EightDigitValues(v);
  return {values + AsciiZeros, DigitsOfEight(values)};
}

// The widest field of the common cases of WriteFixed and WriteInt: its blanks (fewer than the
// width) are two stores of eight.
constexpr int ShortField = 16;

[[gnu::always_inline]] inline void WriteBlanks(char* out) {
  std::memcpy(out, &Blanks, 8);
  std::memcpy(out + 8, &Blanks, 8);
}

// Stack room of AppendFixed and AppendInt; a field needing more is written into the string.
constexpr std::size_t LocalRoom = 160;

// The common case of the run log: |value| < 2^26, 0 to 7 decimals, a field of up to 16;
// nullptr for every other value, which WriteFixedGeneral writes. Inlined for each number of
// decimals that the tool uses, so that its shifts and stores have fixed sizes.
//
// With k integer digits (k <= 8 here, 1 below 10) the first stage rounds F = x * 10^(18-k)
// half-even to N, the second cuts N at units U = 10^c, c = 18 - k - d >= 3, rounding half up:
// floor((N + U/2) / U). Rounding x * 10^d half up once gives floor((F + U/2) / U); the two
// differ only where N >= F and N + U/2 is a multiple of U, that is for x * 10^d in
// [j + 1/2 - 1/(2U), j + 1/2) (at its left end F lies halfway and N = jU - U/2 is the even
// neighbour), where the two stages give j + 1. Since 1/(2U) < 2^-7 that window lies within the
// fractions 0.0111111 (binary) of x * 10^d: outside them one rounding, from
// r = floor(x * 10^d * 2^7), is the text; inside them the exact two stages decide.
[[gnu::always_inline]] inline char* WriteShortFixed(char* out, long double value, int width,
                                                    int decimals) {
  std::uint64_t m = 0;
  std::uint16_t signAndExponent = 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
  std::memcpy(&m, bytes, sizeof m);
  std::memcpy(&signAndExponent, bytes + sizeof m, sizeof signAndExponent);
  // |value| = m * 2^-s; zeros and subnormals come out one below their true s, and both are
  // tiny enough to leave 0; infinities and NaNs have a negative s.
  const int s = ExponentBias + 63 - (signAndExponent & 0x7FFF);
  if (s < 38 || width > ShortField) return nullptr;
  // m * 10^d < 2^88, so nothing is left from a shift of 88 on; r < 2^26 * 10^7 * 2^7 < 2^57.
  const TUInt128 p = TUInt128{m} * Pow10u[static_cast<std::size_t>(decimals)];
  const int shift = s - 7 < 127 ? s - 7 : 127;
  const auto r = static_cast<std::uint64_t>(p >> shift);
  const std::uint64_t kept = (r + 64) >> 7;
  if ((r & 127) == 63 || kept >= EightDigitLimit) return nullptr;
  // The digits of kept: the fraction is the last d of the eight, the integer part (at least
  // one digit) the ones before. Written forwards: blanks, a minus that the digits overwrite
  // when the value is positive, the integer digits, the point, the fraction; each store of
  // eight characters carries at most eight beyond the field.
  const bool negative = (signAndExponent & 0x8000) != 0;
  const TEightDigits digits = EightDigits(kept);
  const int integerDigits = digits.digits > decimals ? digits.digits - decimals : 1;
  const int length = (negative ? 1 : 0) + integerDigits + (decimals > 0 ? 1 + decimals : 0);
  const int field = width > length ? width : length;
  char* q = out + (field - length);
  WriteBlanks(out);
  *q = '-';
  q += negative ? 1 : 0;
  const std::uint64_t integerText =
      digits.text >> (8 * static_cast<unsigned>(8 - decimals - integerDigits));
  std::memcpy(q, &integerText, 8);
  q += integerDigits;
  if (decimals > 0) {
    *q = '.';
    const std::uint64_t fractionText = digits.text >> (8 * static_cast<unsigned>(8 - decimals));
    std::memcpy(q + 1, &fractionText, 8);
  }
  return out + field;
}

}  // namespace

char* WriteFixed(char* out, long double value, int width, int decimals) {
  char* end = nullptr;
  switch (decimals) {
    case 2:
      end = WriteShortFixed(out, value, width, 2);
      break;
    case 3:
      end = WriteShortFixed(out, value, width, 3);
      break;
    case 4:
      end = WriteShortFixed(out, value, width, 4);
      break;
    default:
      if (static_cast<unsigned>(decimals) <= 7) end = WriteShortFixed(out, value, width, decimals);
      break;
  }
  return end != nullptr ? end : WriteFixedGeneral(out, value, width, decimals);
}

char* WriteInt(char* out, long long value, int width) {
  const bool negative = value < 0;
  // Negate in unsigned arithmetic so that the most negative value stays exact.
  const std::uint64_t magnitude =
      negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  if (magnitude < EightDigitLimit && width <= ShortField) {
    // As in WriteFixed: blanks, the minus, the digits in one store of eight.
    const TEightDigits digits = EightDigits(magnitude);
    const int length = digits.digits + (negative ? 1 : 0);
    const int field = width > length ? width : length;
    char* q = out + (field - length);
    WriteBlanks(out);
    *q = '-';
    q += negative ? 1 : 0;
    const std::uint64_t text = digits.text >> (8 * static_cast<unsigned>(8 - digits.digits));
    std::memcpy(q, &text, 8);
    return out + field;
  }
  const int digits = DecimalDigits64(magnitude);
  const int length = digits + (negative ? 1 : 0);
  char* q = out;
  if (width > length) {
    std::memset(q, ' ', static_cast<std::size_t>(width - length));
    q += width - length;
  }
  if (negative) *q++ = '-';
  q += digits;
  WriteDigits(magnitude, digits, q);
  return q;
}

void AppendFixed(std::string& out, long double value, int width, int decimals) {
  const std::size_t room = FixedRoom(width, decimals);
  if (room <= LocalRoom) {
    char buffer[LocalRoom];
    const char* end = WriteFixed(buffer, value, width, decimals);
    out.append(buffer, static_cast<std::size_t>(end - buffer));
    return;
  }
  const std::size_t old = out.size();
  out.resize(old + room);
  const char* end = WriteFixed(out.data() + old, value, width, decimals);
  out.resize(static_cast<std::size_t>(end - out.data()));
}

void AppendInt(std::string& out, long long value, int width) {
  const std::size_t room = IntRoom(width);
  if (room <= LocalRoom) {
    char buffer[LocalRoom];
    const char* end = WriteInt(buffer, value, width);
    out.append(buffer, static_cast<std::size_t>(end - buffer));
    return;
  }
  const std::size_t old = out.size();
  out.resize(old + room);
  const char* end = WriteInt(out.data() + old, value, width);
  out.resize(static_cast<std::size_t>(end - out.data()));
}

namespace {

// The general form from the 18 leading digits rounded to nearest (value = 0.d1d2... *
// 10^exponent): 15 of them rounded up on the 16th, trailing zeros dropped.
void AppendGeneralDigits(std::string& out, bool negative, std::uint64_t leading, long long exponent,
                         std::string_view separator) {
  constexpr int Shown = 15;
  std::uint64_t shown = (leading + 500) / 1000;
  if (shown == Pow10u[Shown]) {
    shown = Pow10u[Shown - 1];
    ++exponent;
  }
  char digits[Shown];
  WriteDigits(shown, Shown, digits + Shown);
  int k = Shown;
  while (k > 1 && digits[k - 1] == '0') {
    --k;
  }

  if (negative) {
    out += '-';
  }
  if (exponent >= 1 && exponent <= 15) {
    if (k <= exponent) {
      out.append(digits, static_cast<std::size_t>(k));
      out.append(static_cast<std::size_t>(exponent - k), '0');
    } else {
      out.append(digits, static_cast<std::size_t>(exponent));
      out += separator;
      out.append(digits + exponent, static_cast<std::size_t>(k - exponent));
    }
  } else if (exponent <= 0 && exponent >= -3) {
    out += '0';
    out += separator;
    out.append(static_cast<std::size_t>(-exponent), '0');
    out.append(digits, static_cast<std::size_t>(k));
  } else {
    out += digits[0];
    if (k > 1) {
      out += separator;
      out.append(digits + 1, static_cast<std::size_t>(k - 1));
    }
    out += 'E';
    AppendInt(out, exponent - 1);
  }
}

}  // namespace

void AppendGeneral(std::string& out, long double value, std::string_view separator) {
  const TBinary x = Decompose(value);
  if (x.biased == SpecialExponent) {
    const bool infinite = (x.m << 1) == 0;
    out += !infinite ? "NAN" : (x.negative ? "-INF" : "INF");
    return;
  }
  if (x.m == 0) {
    out += '0';
    return;
  }
  // 18 leading digits rounded to nearest, then 15 of them rounded up on the 16th.
  const TLeading leading = LeadingDigits(x, std::fabs(value));  // value = 0.d1d2... * 10^exponent
  AppendGeneralDigits(out, x.negative, leading.digits, leading.exponent, separator);
}

void AppendGeneral(std::string& out, const TDecimalLeading& value, std::string_view separator) {
  if (value.digits == 0) {
    out += '0';
    return;
  }
  AppendGeneralDigits(out, value.negative, value.digits, value.exponent, separator);
}

void AppendFixed(std::string& out, const TDecimalLeading& value, int width) {
  char digits[PrintedDigits];
  WriteDigits(value.digits, PrintedDigits, digits + PrintedDigits);
  char text[64];
  const char* end = WriteExponentDigits(text, digits, value.exponent - 1, value.negative, width);
  const auto length = static_cast<std::size_t>(end - text);
  if (width > 0 && length < static_cast<std::size_t>(width)) {
    out.append(static_cast<std::size_t>(width) - length, ' ');
  }
  out.append(text, length);
}

std::string FormatFixed(long double value, int width, int decimals) {
  std::string out;
  AppendFixed(out, value, width, decimals);
  return out;
}

std::string FormatInt(long long value, int width) {
  std::string out;
  AppendInt(out, value, width);
  return out;
}

std::string FormatGeneral(long double value, std::string_view separator) {
  std::string out;
  AppendGeneral(out, value, separator);
  return out;
}

std::string FormatGeneral(const TDecimalLeading& value, std::string_view separator) {
  std::string out;
  AppendGeneral(out, value, separator);
  return out;
}
