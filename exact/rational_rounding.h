#pragma once
// A rational rounded to the nearest 80-bit real, in one rounding (no intermediate double or
// quotient of two rounded parts).

#include <gmpxx.h>

// NearestLongDouble: the 80-bit real nearest to `value`, ties to even; an infinity of the
// value's sign from the largest finite value's halfway point up, a subnormal or a signed zero
// below the normal range, rounded by the same rule. Raises no floating-point status flag.
long double NearestLongDouble(const mpq_class& value);
