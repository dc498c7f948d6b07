#pragma once
// Floating-point fault detection from the IEEE status flags (x87 and SSE alike, through
// <cfenv>). A run clears the flags when it starts; the reader and the solver call CheckFp()
// after each arithmetic step, before a value computed from a faulty one is written anywhere.
// Underflow and inexact results pass silently.

#include <cfenv>

#include "platform/errors.h"

inline void ClearFpFlags() { std::feclearexcept(FE_ALL_EXCEPT); }

[[noreturn]] void RaiseFpFault(int flags);

// The faults raised so far: FE_DIVBYZERO, FE_OVERFLOW and FE_INVALID of the x87 status word
// and the SSE control/status register together, as std::fetestexcept reports them. On x86-64
// both registers are read in place (the flags have the same bit positions in both, those of
// <cfenv>) instead of through a call into the maths library on every check. The reads are
// volatile and clobber memory, so every value stored before a check has been computed, with
// its flags, before the check reads them.
inline int RaisedFpFaults() {
  constexpr int Faults = FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID;
#if defined(__x86_64__)
  unsigned short x87Status = 0;
  unsigned int sseStatus = 0;
  asm volatile("fnstsw %0" : "=am"(x87Status) : : "memory");
  asm volatile("stmxcsr %0" : "=m"(sseStatus) : : "memory");
  return static_cast<int>(x87Status | sseStatus) & Faults;
#else
  return std::fetestexcept(Faults);
#endif
}

// Whether the inexact flag is raised (x87 or SSE), read in place as RaisedFpFaults reads the
// faults. A value computed before the call must have been stored (or pinned by
// ComputedBefore) to be sure to have been computed before the read.
inline bool InexactRaised() {
#if defined(__x86_64__)
  unsigned short x87Status = 0;
  unsigned int sseStatus = 0;
  asm volatile("fnstsw %0" : "=am"(x87Status) : : "memory");
  asm volatile("stmxcsr %0" : "=m"(sseStatus) : : "memory");
  return (static_cast<int>(x87Status | sseStatus) & FE_INEXACT) != 0;
#else
  return std::fetestexcept(FE_INEXACT) != 0;
#endif
}

// Pins `value`: it is computed, with its flags, before whatever follows the call.
inline void ComputedBefore(long double& value) { asm volatile("" : "+m"(value) : : "memory"); }

// Raises the first fault: a division by zero or an overflow produces an infinity that may
// then cause an invalid operation, so those two are reported before an invalid operation.
inline void CheckFp() {
  const int flags = RaisedFpFaults();
  if (flags != 0) RaiseFpFault(flags);
}
