// The formatter of the run log as it stood before the exact fast digit generation, kept as the
// oracle that the product's formatter must match byte for byte: AppendFixed, AppendInt and
// AppendGeneral of that version under other names. It prints through the C library's "%.17Le"
// for the exponent form and the general form.
#include "tests/support/number_format_oracle.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <utility>

// The fixed form below 2^120 works on the exact binary value m * 2^e of the 80-bit number
// (64-bit significand m) with 128-bit integer arithmetic: every product and quotient it needs
// stays below 2^128, so both rounding stages are exact. The exponent form and the general form
// start from the C library's "%.17Le", which prints the 18 leading digits of the exact value
// rounded to nearest even (glibc converts long double exactly); both are off the hot path.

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

// p / 2^s rounded to nearest even, for 1 <= s <= 127.
TUInt128 ShiftRoundHalfEven(TUInt128 p, int s) {
  const TUInt128 q = p >> s;
  const TUInt128 rest = p & ((TUInt128{1} << s) - 1);
  const TUInt128 half = TUInt128{1} << (s - 1);
  return (rest > half || (rest == half && (q & 1) != 0)) ? q + 1 : q;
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

template <std::size_t... Cut>
constexpr auto MakeCutTable(std::index_sequence<Cut...>) {
  return std::array<std::uint64_t (*)(std::uint64_t), sizeof...(Cut)>{
      [](std::uint64_t v) -> std::uint64_t {
        constexpr auto unit = static_cast<std::uint64_t>(Pow10[Cut]);
        return (v + unit / 2) / unit;
      }...};
}

// v / 10^cut, raised by one when the first digit cut off is 5 or more (1 <= cut <= 17). One
// routine per cut, so that each divides by a constant (a multiplication) rather than by a
// variable, which costs tens of cycles on the hot path.
std::uint64_t CutHalfUp(std::uint64_t v, int cut) {
  static constexpr auto Cuts = MakeCutTable(std::make_index_sequence<StageOneDecimals + 1>{});
  return Cuts[static_cast<std::size_t>(cut)](v);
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

// Writes the decimal digits of v, at least minDigits of them (leading zeros), ending just
// before `end`; returns the first digit written. Two digits a step halve the chain of
// dependent divisions.
char* WriteDigitsBackwards(std::uint64_t v, int minDigits, char* end) {
  char* p = end;
  while (v >= 100) {
    p -= 2;
    std::memcpy(p, &DigitPairs[2 * (v % 100)], 2);
    v /= 100;
  }
  if (v >= 10) {
    p -= 2;
    std::memcpy(p, &DigitPairs[2 * v], 2);
  } else {
    *--p = static_cast<char>('0' + v);
  }
  while (end - p < minDigits) {
    *--p = '0';
  }
  return p;
}

// Room for the digits of a 64-bit number: 20, rounded up.
constexpr std::size_t DigitRoom = 24;

// A field of `count` characters, the first `pad` of them blanks, to be filled from Start() on
// and then appended to `out` by Finish(). Up to DigitRoom characters may be written past the
// field's end; they are dropped. A field of up to 48 characters (every number of the run log)
// is put together on the stack and appended in one piece; a longer one is written in place.
class TField {
 public:
  TField(std::string& out, std::size_t count, std::size_t pad)
      : out_(out), old_(out.size()), count_(count), pad_(pad) {
    if (count <= LocalField) {
      std::memset(local_, ' ', LocalField);
      start_ = local_;
    } else {
      out.resize(old_ + count + DigitRoom);
      start_ = out.data() + old_;
      std::memset(start_, ' ', pad);
    }
  }
  char* Start() const { return start_ + pad_; }
  void Finish() {
    if (start_ == local_) {
      out_.append(local_, count_);
    } else {
      out_.resize(old_ + count_);
    }
  }

 private:
  static constexpr std::size_t LocalField = 48;
  std::string& out_;
  std::size_t old_;
  std::size_t count_;
  std::size_t pad_;
  char* start_ = nullptr;
  char local_[LocalField + DigitRoom];
};

void AppendRightAligned(std::string& out, const char* text, std::size_t length, int width) {
  const std::size_t field = width > 0 ? static_cast<std::size_t>(width) : 0;
  const std::size_t pad = field > length ? field - length : 0;
  TField target(out, pad + length, pad);
  std::memcpy(target.Start(), text, length);
  target.Finish();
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

// " d.dddE+dddd" for magnitudes from 2^120 up.
void AppendExponentForm(std::string& out, long double magnitude, bool negative, int width) {
  const int decimals = width - 9 < 1 ? 1 : (width - 9 > 17 ? 17 : width - 9);
  char digits[PrintedDigits];
  int exponent = PrintLeadingDigits(magnitude, digits);
  if (decimals + 1 < PrintedDigits) {
    exponent += CutRoundHalfUp(digits, decimals + 1);
  }
  char text[32];
  char* p = text;
  *p++ = negative ? '-' : ' ';
  *p++ = digits[0];
  *p++ = '.';
  std::memcpy(p, digits + 1, static_cast<std::size_t>(decimals));
  p += decimals;
  *p++ = 'E';
  *p++ = exponent < 0 ? '-' : '+';
  const int absExponent = exponent < 0 ? -exponent : exponent;
  char* end = p + 4;
  WriteDigitsBackwards(static_cast<std::uint64_t>(absExponent), 4, end);
  AppendRightAligned(out, text, static_cast<std::size_t>(end - text), width);
}

}  // namespace

void OracleAppendFixed(std::string& out, long double value, int width, int decimals) {
  const TBinary x = Decompose(value);
  if (x.biased == SpecialExponent) {
    // Infinities have a significand of just the integer bit; everything else is a NaN.
    const bool infinite = (x.m << 1) == 0;
    AppendRightAligned(out, !infinite ? "Nan" : (x.negative ? "-Inf" : "+Inf"), infinite ? 4 : 3,
                       width);
    return;
  }
  const bool negative = x.negative;
  if (x.biased >= ExponentBias + 120) {
    AppendExponentForm(out, std::fabs(value), negative, width);
    return;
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
      kept = CutHalfUp(kept, cut);
      keptDecimals = d;
    }
  }

  // kept * 10^-keptDecimals: its digits (with leading zeros up to one integer digit), then
  // zeros up to the point when keptDecimals < 0, then zeros up to d decimals.
  // The digits end at bufferEnd, and DigitRoom characters from any of them lie in the buffer:
  // each part is copied as a block of DigitRoom characters (one fixed-size copy), the next part
  // overwriting what the block carried beyond it.
  char buffer[2 * DigitRoom];
  char* const bufferEnd = buffer + DigitRoom;
  const char* digits =
      WriteDigitsBackwards(kept, keptDecimals > 0 ? keptDecimals + 1 : 1, bufferEnd);
  const auto digitCount = static_cast<std::size_t>(bufferEnd - digits);
  const std::size_t fractionDigits = keptDecimals > 0 ? static_cast<std::size_t>(keptDecimals) : 0;
  const std::size_t integerZeros = keptDecimals < 0 ? static_cast<std::size_t>(-keptDecimals) : 0;
  const std::size_t integerDigits = digitCount - fractionDigits;
  const auto fractionZeros = static_cast<std::size_t>(d) - fractionDigits;
  const std::size_t length = (negative ? 1 : 0) + integerDigits + integerZeros +
                             (d > 0 ? 1 + static_cast<std::size_t>(d) : 0);
  const std::size_t field = width > 0 ? static_cast<std::size_t>(width) : 0;
  const std::size_t pad = field > length ? field - length : 0;

  TField target(out, pad + length, pad);
  char* p = target.Start();
  if (negative) {
    *p++ = '-';
  }
  std::memcpy(p, digits, DigitRoom);
  p += integerDigits;
  if (integerZeros > 0) {
    std::memset(p, '0', integerZeros);
    p += integerZeros;
  }
  if (d > 0) {
    *p++ = '.';
    std::memcpy(p, digits + integerDigits, DigitRoom);
    p += fractionDigits;
    if (fractionZeros > 0) std::memset(p, '0', fractionZeros);
  }
  target.Finish();
}

void OracleAppendInt(std::string& out, long long value, int width) {
  const bool negative = value < 0;
  // Negate in unsigned arithmetic so that the most negative value stays exact.
  const std::uint64_t magnitude =
      negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  char buffer[24];
  char* const end = buffer + sizeof buffer;
  char* first = WriteDigitsBackwards(magnitude, 1, end);
  if (negative) {
    *--first = '-';
  }
  AppendRightAligned(out, first, static_cast<std::size_t>(end - first), width);
}

void OracleAppendGeneral(std::string& out, long double value, std::string_view separator) {
  if (std::isnan(value)) {
    out += "NAN";
    return;
  }
  if (std::isinf(value)) {
    out += value < 0 ? "-INF" : "INF";
    return;
  }
  if (value == 0) {
    out += '0';
    return;
  }
  // 18 leading digits rounded to nearest, then 15 of them rounded up on the 16th.
  constexpr int Shown = 15;
  char digits[PrintedDigits];
  int exponent = PrintLeadingDigits(std::fabs(value), digits) + 1;  // value = 0.d1d2... * 10^E
  exponent += CutRoundHalfUp(digits, Shown);
  int k = Shown;
  while (k > 1 && digits[k - 1] == '0') {
    --k;
  }

  if (value < 0) {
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
    OracleAppendInt(out, exponent - 1);
  }
}

std::string OracleFormatFixed(long double value, int width, int decimals) {
  std::string out;
  OracleAppendFixed(out, value, width, decimals);
  return out;
}

std::string OracleFormatGeneral(long double value, std::string_view separator) {
  std::string out;
  OracleAppendGeneral(out, value, separator);
  return out;
}
