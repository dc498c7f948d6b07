#pragma once
// The tokens of the problem file and the forms of its numbers, shared by the run's reader
// (io/problem_file, which rounds every real once to 80 bits) and the exact reader
// (exact/exact_problem, which keeps its exact value): both see the same tokens, take the same
// ones and refuse the same ones, so they cannot disagree about what a file holds.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/text_file.h"

// One token as it stands in the file: a run of bytes 33..255, taken whole however long it is,
// with the place of its first byte (line and column, from 1).
struct TNumberToken {
  // Empty: the end of the file came first. A view into the file's buffer or into `spill`,
  // valid until the next read from the file.
  std::string_view text;
  std::string spill;  // a token that crosses the end of the file's buffer
  long line = 0;
  long column = 0;
};

// Skips separators (bytes 0..32), then takes the whole run of token bytes into `token`; the
// separator (or the end of the file) after it stays unread. False, with an empty text, when
// the file ends before a token begins.
[[gnu::always_inline]] inline bool ReadNumberToken(TTextFileReader& file, TNumberToken& token) {
  file.SkipSeparators();
  token.line = file.Line();
  token.column = file.Column();
  token.text = file.TakeRun(token.spill);
  return !token.text.empty();
}

// An integer token: [+|-] decimal digits within the signed 32-bit range, or [+|-] ($|x|X|0x|0X)
// hex digits up to FFFFFFFF, taken as the 32-bit pattern (then negated by a "-"). Leading
// zeros may be any in number. False for any other text.
bool ParseIntegerToken(std::string_view text, std::int32_t& value);

// A real token by its digits: value = (-1 if negative) * D * 10^scale, where D is the integer
// of the `count` significant digits, from the first nonzero one to the last nonzero one (none
// for a zero of any form). The syntax is [+|-] digits [. digits] [(E|e) [+|-] digit+]; digits
// may be missing on both sides of the point ("5.", ".5"; ".", "e3" are 0).
struct TRealDigits {
  // The digits that fit a 64-bit integer exactly: at most this many.
  static constexpr long SmallCount = 19;

  bool negative = false;
  long count = 0;
  long scale = 0;
  std::uint64_t small = 0;  // D itself when count <= SmallCount
  std::size_t first = 0;    // where the first significant digit stands in the token
  // The exponent as written exceeds ExactExponentLimit in magnitude. A written exponent is
  // taken in full up to 10^17 in magnitude and saturates beyond, where the value lies far
  // outside the 80-bit range either way, whatever the token's length.
  bool exponentBeyond = false;

  // The decimal place of the leading digit: 10^(Place() - 1) <= |value| < 10^Place() for a
  // nonzero value.
  long Place() const { return scale + count; }
};

// The largest written exponent that the exact reading takes in full.
constexpr long ExactExponentLimit = 100000;

// |value| lies surely beyond the largest 80-bit value (about 1.19E4932) from this place on
// (10^4933); it lies surely below half the least subnormal (about 1.8E-4951), and so rounds to
// zero, up to this place (below 10^-4951).
constexpr long OverflowPlace = 4934;
constexpr long UnderflowPlace = -4951;

// Parses `text` as a real token into `real`; false for any other text. Inline: the readers
// call it once for every number of a file.
[[gnu::always_inline]] inline bool ParseRealToken(std::string_view text, TRealDigits& real) {
  // A written exponent saturates here: the digits of any token that fits in memory shift the
  // leading digit's place by far less, so a saturated exponent still lies far beyond the
  // 80-bit range (the same side as the true one), and the place cannot overflow a long.
  constexpr long ExponentSaturation = 100000000000000000L;  // 10^17
  const auto isDigit = [](char ch) { return ch >= '0' && ch <= '9'; };
  const std::size_t length = text.size();
  std::size_t k = 0;
  real.negative = k < length && text[k] == '-';
  if (k < length && (text[k] == '+' || text[k] == '-')) ++k;
  const std::size_t mantissaStart = k;
  bool seenPoint = false;
  long fractionDigits = 0;
  // Digits from the first nonzero one on: those up to the last nonzero one so far (`count`),
  // and the zeros after it (`zeros`), which count only when a nonzero digit follows.
  long count = 0;
  long zeros = 0;
  std::uint64_t small = 0;
  real.first = 0;
  for (; k < length; ++k) {
    const char ch = text[k];
    if (ch == '.' && !seenPoint) {
      seenPoint = true;
      continue;
    }
    if (!isDigit(ch)) break;
    fractionDigits += seenPoint ? 1 : 0;
    if (ch == '0') {
      zeros += count > 0 ? 1 : 0;  // a leading zero counts for nothing
      continue;
    }
    if (count == 0) real.first = k;
    count += zeros + 1;
    if (count <= TRealDigits::SmallCount) {
      for (; zeros > 0; --zeros) small *= 10;
      small = small * 10 + static_cast<std::uint64_t>(ch - '0');
    }
    zeros = 0;
  }
  // A lone sign, or nothing at all: nothing follows the sign.
  if (k == mantissaStart && k == length) return false;
  long exponent = 0;
  bool exponentNegative = false;
  if (k < length && (text[k] == 'E' || text[k] == 'e')) {
    ++k;
    exponentNegative = k < length && text[k] == '-';
    if (k < length && (text[k] == '+' || text[k] == '-')) ++k;
    if (k == length) return false;
    for (; k < length && isDigit(text[k]); ++k) {
      if (exponent < ExponentSaturation) exponent = exponent * 10 + (text[k] - '0');
    }
    if (exponent > ExponentSaturation) exponent = ExponentSaturation;
  }
  if (k != length) return false;
  real.count = count;
  real.small = small;
  real.exponentBeyond = exponent > ExactExponentLimit;
  // Trailing zeros (after the last nonzero digit) move into the scale.
  real.scale = (exponentNegative ? -exponent : exponent) - fractionDigits + zeros;
  return true;
}

// Appends the significant digits of the real token `text` (as parsed into `real`) to `out`.
void AppendSignificantDigits(std::string_view text, const TRealDigits& real, std::string& out);
