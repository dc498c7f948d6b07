#pragma once
// The number-to-text conversions of the tool. The Append forms append to a caller's string and
// allocate nothing when it has room; the Write forms write into a caller's character buffer
// (the run log's lines are put together in one) and return the end of the text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Fixed-width form, used for every number of the run log, the panel echo and the panel's
// objective line: fixed point with `decimals` digits after a point (never another separator),
// right-aligned in `width` characters (a longer text widens the field, nothing is cut).
//   sign      a minus when the value's sign bit is set (-0.0001 with 3 decimals is "-0.000";
//             a negative zero keeps its minus), nothing otherwise
//   rounding  in two stages, both exact on the 80-bit value: first to a decimal string rounded
//             half-even at units of 1E-17 below 10 and to 18 significant digits from 10 up,
//             then cut at `decimals` with round-half-up carrying left (9.9996 -> 10.000)
//   large     from 2^120 up the exponent form " d.ddddE+dddd" (a minus in place of the blank
//             when negative; width - 9 mantissa decimals, at least 1, at most 17), rounded in
//             the same two stages, a carry out of the first digit raising the exponent
//   special   +Inf, -Inf and Nan, right-aligned
// A negative width counts as 0, negative decimals as 0. Appends to `out`, allocates only when
// `out` must grow.
void AppendFixed(std::string& out, long double value, int width, int decimals);

// Integer in decimal, right-aligned in `width` characters (0: digits only).
void AppendInt(std::string& out, long long value, int width = 0);

// Characters that WriteFixed and WriteInt may write from `out` on: the text and behind it
// characters of undefined contents (the next part of the line overwrites them).
constexpr std::size_t FixedRoom(int width, int decimals) {
  return static_cast<std::size_t>(width > 0 ? width : 0) +
         static_cast<std::size_t>(decimals > 0 ? decimals : 0) + 48;
}
constexpr std::size_t IntRoom(int width) {
  return static_cast<std::size_t>(width > 0 ? width : 0) + 32;
}

// AppendFixed and AppendInt into a buffer with room for FixedRoom(width, decimals) and
// IntRoom(width) characters at `out`; they return the end of the text.
char* WriteFixed(char* out, long double value, int width, int decimals);
char* WriteInt(char* out, long long value, int width = 0);

// General form of the solution listing: the shortest text showing at most 15 significant
// digits. The 18 leading digits are rounded to nearest (even), then the first 15 rounded up
// when the 16th is 5 or more; trailing zeros are dropped. Fixed for 1E-4 <= |value| < 1E15
// after rounding ("1500", "0.0001"), else d.dddEx ("1E-5", "3.33333333333333E15"); zero and
// negative zero are "0"; INF, -INF, NAN. `separator` is the locale's decimal separator.
// Appends to `out`.
void AppendGeneral(std::string& out, long double value, std::string_view separator);

// A value that no 80-bit real holds (an exact rational beyond the 80-bit range) by its leading
// decimal digits: magnitude = 0.d1 d2 ... d18 * 10^exponent, the 18 digits rounded to nearest
// (even) from the exact value, 10^17 <= digits < 10^18.
struct TDecimalLeading {
  bool negative = false;
  std::uint64_t digits = 0;
  long long exponent = 0;
};

// The general form of such a value, by the rules of AppendGeneral from its 18 leading digits on
// (always the exponent form where the value lies beyond the 80-bit range).
void AppendGeneral(std::string& out, const TDecimalLeading& value, std::string_view separator);

// The fixed-width form of such a value: the exponent form of AppendFixed (" d.dddE+dddd", the
// mantissa's decimals by `width`, at least four exponent digits), right-aligned in `width`.
void AppendFixed(std::string& out, const TDecimalLeading& value, int width);

// Convenience forms returning a new string (tests, seldom-used lines).
std::string FormatFixed(long double value, int width, int decimals);
std::string FormatInt(long long value, int width = 0);
std::string FormatGeneral(long double value, std::string_view separator);
std::string FormatGeneral(const TDecimalLeading& value, std::string_view separator);
