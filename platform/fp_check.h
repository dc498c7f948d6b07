#pragma once
// Floating-point fault detection from the IEEE status flags (x87 and SSE alike, through
// <cfenv>). A run clears the flags when it starts; the reader and the solver call CheckFp()
// after each arithmetic step, before a value computed from a faulty one is written anywhere.
// Underflow and inexact results pass silently.

#include <cfenv>
#include <cmath>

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

// std::fmax and std::fmin of long doubles, with their results in every case, without a call
// into the maths library: a NaN operand gives the other operand; when the two compare equal
// (+0 and -0), FMax gives b and FMin gives a, as the library does.
inline long double FMax(long double a, long double b) {
  if (std::isnan(b)) return a;
  return a > b ? a : b;
}
inline long double FMin(long double a, long double b) {
  if (std::isnan(b)) return a;
  if (std::isnan(a)) return b;
  return b < a ? b : a;
}

// The rounding mode (FE_TONEAREST, FE_UPWARD, ...) as std::fegetround gives it, and its
// setting as std::fesetround sets it, for the x87 unit and SSE alike; on x86-64 read and
// written in place, without a call into the maths library.
inline int RoundingMode() {
#if defined(__x86_64__)
  unsigned short control = 0;
  asm volatile("fnstcw %0" : "=m"(control) : : "memory");
  return control & (FE_TONEAREST | FE_DOWNWARD | FE_UPWARD | FE_TOWARDZERO);
#else
  return std::fegetround();
#endif
}
inline void SetRoundingMode(int mode) {
#if defined(__x86_64__)
  constexpr unsigned int Modes = FE_TONEAREST | FE_DOWNWARD | FE_UPWARD | FE_TOWARDZERO;
  unsigned short control = 0;
  unsigned int sseControl = 0;
  asm volatile("fnstcw %0" : "=m"(control) : : "memory");
  asm volatile("stmxcsr %0" : "=m"(sseControl) : : "memory");
  const auto bits = static_cast<unsigned int>(mode) & Modes;
  control = static_cast<unsigned short>((control & ~Modes) | bits);
  sseControl = (sseControl & ~(Modes << 3)) | (bits << 3);  // SSE's rounding bits stand 3 higher
  asm volatile("fldcw %0" : : "m"(control) : "memory");
  asm volatile("ldmxcsr %0" : : "m"(sseControl) : "memory");
#else
  std::fesetround(mode);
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
