#pragma once
// The problem file: m and n, then m rows of n coefficients and a right-hand side, then n costs.
// Lenient about layout (numbers may spread over lines; text after n and after each b(i) on its
// line is skipped; missing numbers at the end read as 0), strict about the form of numbers.

#include <string>

#include "platform/text_file.h"
#include "solver/workspace.h"

// ReadProblemFile: reads m, n, A(1..m, 1..n), b(1..m), c(1..n) from the file `fileName` into
// the given (all-zero) workspace objects, and closes the file on every way out. Entries that
// the file does not fill are left as they are (zero).
//   order   m, n, rest of line; m times: n coefficients, b(i), rest of line; n costs
//   throws  EInOutError (2, 3, 4, 5 on open; 106 for a malformed number or an overflowing
//           real; the system's code for other failures), ECapacityError when the counts as
//           read are outside 0 <= m <= 50, 0 <= n <= 100, n + m <= 100 (checked before any
//           row is read; m and n are then left untouched)
void ReadProblemFile(const std::string& fileName, TCount& m, TCount& n, TMatrix& A, TRowVector& b,
                     TColVector& c);

// The reading primitives over an open problem file. A token is a run of bytes 33..255; the
// separator that ends it is not consumed. At most 32 (integer) or 64 (real) bytes are taken;
// the rest of a longer run begins the next token.
// ReadInteger: skip separators (bytes 0..32); 0 at the end of the file; else one token as a
// signed 32-bit integer: [+|-] decimal digits, or [+|-] hex digits after $, x, X, 0x or 0X
// (up to FFFFFFFF, taken as the 32-bit pattern).
//   throws  EInOutError 106 for a malformed token or a value outside the 32-bit range
long ReadInteger(TTextFileReader& file);
// ReadReal: likewise, one token as an 80-bit real, correctly rounded whatever the process
// locale: [+|-] digits [. digits] [(E|e) [+|-] digit+]; digits may be missing on both sides
// of the point ("5.", ".5"; ".", "e3" are 0), and a "-" keeps the sign of a zero. A value
// below the 80-bit range reads as 0 or a subnormal; the floating-point status flags are left
// as found.
//   throws  EInOutError 106 for a malformed token or a value beyond the 80-bit range
long double ReadReal(TTextFileReader& file);
// SkipLine: consume up to and including the next LF (a CR before it is part of the line end,
// a lone CR is not), or to the end of the file.
void SkipLine(TTextFileReader& file);
