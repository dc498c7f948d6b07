#pragma once
// The problem file: m and n, then m rows of n coefficients and a right-hand side, then n costs.
// Lenient about layout (numbers may spread over lines; text after n and after each b(i) on its
// line is skipped; missing numbers at the end read as 0), strict about the form of numbers.

#include <string>

#include "platform/text_file.h"
#include "solver/workspace.h"

// ReadProblemFile: reads m, n, A(1..m, 1..n), b(1..m), c(1..n) from the file `fileName` into
// the given (all-zero) workspace objects, and closes the file on every way out.
//   throws  EInOutError (2, 3, 4, 5 on open; 106 for a malformed number or an overflowing
//           real; the system's code for other failures), ECapacityError when the counts as
//           read are outside 0 <= m <= 50, 0 <= n <= 100, n + m <= 100
void ReadProblemFile(const std::string& fileName, TCount& m, TCount& n, TMatrix& A, TRowVector& b,
                     TColVector& c);

// The reading primitives over an open problem file.
// ReadInteger: skip separators (codes 0..32); 0 at the end of the file; else one token of at
// most 32 characters as a signed 32-bit integer (decimal, or hex after $, x, X, 0x, 0X).
long ReadInteger(TTextFileReader& file);
// ReadReal: likewise with tokens of at most 64 characters, as an 80-bit real.
long double ReadReal(TTextFileReader& file);
// SkipLine: consume up to and including the next LF, or to the end of the file.
void SkipLine(TTextFileReader& file);
