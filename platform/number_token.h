#pragma once
// The tokens of the problem file and the forms of its numbers, shared by the run's reader
// (io/problem_file, which rounds every real once to 80 bits) and the exact reader
// (exact/exact_problem, which keeps its exact value): both see the same tokens, take the same
// ones and refuse the same ones, so they cannot disagree about what a file holds.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/text_file.h"

// One token as it stands in the file: a run of bytes 33..255, taken whole however long it is,
// with the place of its first byte (line and column, from 1).
struct TNumberToken {
  std::string text;  // empty: the end of the file came first
  long line = 0;
  long column = 0;
};

// Skips separators (bytes 0..32), then takes the whole run of token bytes into `token`; the
// separator (or the end of the file) after it stays unread. False, with an empty text, when
// the file ends before a token begins.
bool ReadNumberToken(TTextFileReader& file, TNumberToken& token);

// An integer token: [+|-] decimal digits within the signed 32-bit range, or [+|-] ($|x|X|0x|0X)
// hex digits up to FFFFFFFF, taken as the 32-bit pattern (then negated by a "-"). Leading
// zeros may be any in number. False for any other text.
bool ParseIntegerToken(std::string_view text, std::int32_t& value);

// A real token by its digits: value = (-1 if negative) * digits * 10^scale, where `digits` are
// the significant decimal digits, from the first nonzero one to the last nonzero one (empty
// for a zero of any form). The syntax is [+|-] digits [. digits] [(E|e) [+|-] digit+]; digits
// may be missing on both sides of the point ("5.", ".5"; ".", "e3" are 0).
struct TRealDigits {
  bool negative = false;
  std::string digits;
  long scale = 0;
  // The exponent as written exceeds ExactExponentLimit in magnitude. A written exponent is
  // taken in full up to 10^17 in magnitude and saturates beyond, where the value lies far
  // outside the 80-bit range either way, whatever the token's length.
  bool exponentBeyond = false;
  bool exponentNegative = false;

  // The decimal place of the leading digit: 10^(Place() - 1) <= |value| < 10^Place() for a
  // nonzero value.
  long Place() const { return scale + static_cast<long>(digits.size()); }
};

// The largest written exponent that the exact reading takes in full.
constexpr long ExactExponentLimit = 100000;

// Whether |value| lies surely beyond the largest 80-bit value (about 1.19E4932): from 10^4933
// on. Whether surely below half the least subnormal (about 1.8E-4951), so that it rounds to
// zero: below 10^-4951.
constexpr long OverflowPlace = 4934;
constexpr long UnderflowPlace = -4951;

// Parses `text` as a real token into `real` (whose digit buffer is reused); false for any
// other text.
bool ParseRealToken(std::string_view text, TRealDigits& real);
