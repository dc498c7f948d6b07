#pragma once
// The two number-to-text conversions of the tool. Both append to a caller's buffer and
// allocate nothing when the buffer has room.

#include <string>
#include <string_view>

// Fixed-width form, used for every number of the run log, the panel echo and the panel's
// objective line: fixed point with `decimals` digits after a point (never another separator),
// right-aligned in `width` characters (a longer text widens the field). The sign follows the
// value (-0.0001 with 3 decimals is "-0.000"; a negative zero keeps its minus). Rounding in
// two stages: first to a decimal string rounded half-even at units of 1E-17 below 10 and to
// 18 significant digits from 10 up, then cut at `decimals` with round-half-up carrying left.
// From 2^120 up the exponent form " d.ddddE+dddd" (width - 9 mantissa decimals, 1 to 17);
// +Inf, -Inf and Nan right-aligned.
void AppendFixed(std::string& out, long double value, int width, int decimals);

// Integer in decimal, right-aligned in `width` characters (0: digits only).
void AppendInt(std::string& out, long long value, int width = 0);

// General form of the solution listing: the shortest text showing at most 15 significant
// digits; fixed for 1E-4 <= |value| < 1E15 after rounding, else d.dddEx; zero is "0";
// INF, -INF, NAN. `separator` is the locale's decimal separator.
void AppendGeneral(std::string& out, long double value, std::string_view separator);

// Convenience forms returning a new string (tests, seldom-used lines).
std::string FormatFixed(long double value, int width, int decimals);
std::string FormatInt(long long value, int width = 0);
std::string FormatGeneral(long double value, std::string_view separator);
