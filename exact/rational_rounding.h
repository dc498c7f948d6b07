#pragma once
// A rational rounded to the nearest 80-bit real, in one rounding (no intermediate double or
// quotient of two rounded parts).

#include <gmpxx.h>

#include "exact/exact_answer.h"
#include "platform/number_format.h"

// NearestLongDouble: the 80-bit real nearest to `value`, ties to even; an infinity of the
// value's sign from the largest finite value's halfway point up, a subnormal or a signed zero
// below the normal range, rounded by the same rule. Raises no floating-point status flag.
long double NearestLongDouble(const mpq_class& value);

// LeadingDecimal: the sign and the 18 leading decimal digits of `value`, rounded to nearest
// (ties to even), with the exponent that makes |value| about 0.d1 d2 ... d18 * 10^exponent: the
// start of the listing's number forms for a value that no 80-bit real holds. Zero gives the
// digits 0.
TDecimalLeading LeadingDecimal(const mpq_class& value);

// The exact answer's form of `value`: its text "p/q" (or "p"), the nearest 80-bit real and,
// where that is infinite, its leading decimal digits.
TExactValue ExactValue(const mpq_class& value);
