/*
 * Maps fault flags to one exception, clearing the sticky flags first.
 */
#include "platform/fp_check.h"

void RaiseFpFault(int flags) {
  std::feclearexcept(FE_ALL_EXCEPT);
  if (flags & FE_DIVBYZERO) throw EZeroDivide();
  if (flags & FE_OVERFLOW) throw EOverflow();
  throw EInvalidOp();
}
