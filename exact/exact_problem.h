#pragma once
// The problem as written: min c.x subject to A.x = b, x >= 0, every number the exact rational
// value of its text in the problem file (a finite decimal, so no rounding at all). Read by the
// same tokeniser as the run's own reader (platform/number_token), which rounds to 80 bits.

#include <gmpxx.h>

#include <string>
#include <vector>

#include "platform/errors.h"

struct TExactProblem {
  int m = 0;                              // equations as read
  int n = 0;                              // variables
  std::vector<std::vector<mpq_class>> A;  // A[i][j], i < m, j < n (0-based)
  std::vector<mpq_class> b;               // b[i], i < m
  std::vector<mpq_class> c;               // c[j], j < n
};

// A number the exact reading cannot hold: a nonzero value inside the 80-bit range written with
// an exponent beyond 10^5 in magnitude (the run's reader rounds it, mostly to 0; its exact form
// need not fit in memory).
class EExactReadError : public EError {
 public:
  EExactReadError();
  const char* Kind() const noexcept override { return "exact_range"; }
};

// ReadExactProblem: m and n, rest of the line; m times n coefficients, b(i), rest of the line;
// n costs. Tokens, separators, Ctrl-Z, the end of the file (missing numbers are 0), the forms
// of integers (decimal or hex) and reals, and the refusals are those of the run's reader: a
// file that it reads, this reads, and every value here rounds to the one read there.
//   throws  EInOutError (opening and reading; 106 for a malformed number or a real beyond the
//           80-bit range), ECapacityError for counts outside the workspace, EExactReadError
TExactProblem ReadExactProblem(const std::string& fileName);
