#pragma once
// Floating-point fault detection from the IEEE status flags (x87 and SSE alike, through
// <cfenv>). A run clears the flags when it starts; the reader and the solver call CheckFp()
// after each arithmetic step, before a value computed from a faulty one is written anywhere.
// Underflow and inexact results pass silently.

#include <cfenv>

#include "platform/errors.h"

inline void ClearFpFlags() { std::feclearexcept(FE_ALL_EXCEPT); }

[[noreturn]] void RaiseFpFault(int flags);

// Raises the first fault: a division by zero or an overflow produces an infinity that may
// then cause an invalid operation, so those two are reported before an invalid operation.
inline void CheckFp() {
  const int flags = std::fetestexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID);
  if (flags != 0) RaiseFpFault(flags);
}
