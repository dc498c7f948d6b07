#pragma once
// The problem file: m and n, then m rows of n coefficients and a right-hand side, then n costs.
// Lenient about layout (numbers may spread over lines; text after n and after each b(i) on its
// line is skipped; missing numbers at the end read as 0), strict about the form of numbers.

#include <string>

#include "platform/errors.h"
#include "platform/text_file.h"
#include "solver/workspace.h"

// A token that cannot be read as the number expected there (malformed, or a real beyond the
// 80-bit range): the I/O error 106 with its usual message, and where the token stands (line
// and column of its first byte, from 1) and the whole token, as its bytes stand in the file.
class EMalformedNumber : public EInOutError {
 public:
  EMalformedNumber(long line, long column, std::string token);
  long Line() const noexcept { return line_; }
  long Column() const noexcept { return column_; }
  const std::string& Token() const noexcept { return token_; }

 private:
  long line_;
  long column_;
  std::string token_;
};

// How much of what the file announces it holds. Missing numbers at the end of the file read
// as 0 without an error; this tells a reader of the report that they were missing.
struct TProblemFileReport {
  int countsRead = 0;         // of m and n: 2, or fewer when the file ends before them
  long numbersAnnounced = 0;  // m * (n + 1) + n: the rows with their right-hand sides, the costs
  long numbersRead = 0;       // of those, the ones that the file held
  long endLine = 0;           // where the reader stopped (after c(n), or at the end of the file)
  long endColumn = 0;
};

// ReadProblemFile: reads m, n, A(1..m, 1..n), b(1..m), c(1..n) from the file `fileName` into
// the given (all-zero) workspace objects, and closes the file on every way out. Entries that
// the file does not fill are left as they are (zero). When `report` is given, it receives how
// many numbers the file held (after the file was read; untouched on an error).
//   order   m, n, rest of line; m times: n coefficients, b(i), rest of line; n costs
//   throws  EInOutError (2, 3, 4, 5 on open; the system's code for other failures),
//           EMalformedNumber (106) for a malformed number or an overflowing real,
//           ECapacityError when the counts as read are outside 0 <= m <= 50, 0 <= n <= 100,
//           n + m <= 100 (checked before any row is read; m and n are then left untouched)
void ReadProblemFile(const std::string& fileName, TCount& m, TCount& n, TMatrix& A, TRowVector& b,
                     TColVector& c, TProblemFileReport* report = nullptr);

// The reading primitives over an open problem file. A token is a run of bytes 33..255, taken
// whole however long it is (platform/number_token, which the exact reader shares); the
// separator that ends it is not consumed.
// ReadInteger: skip separators (bytes 0..32); 0 at the end of the file; else one token as a
// signed 32-bit integer: [+|-] decimal digits, or [+|-] hex digits after $, x, X, 0x or 0X
// (up to FFFFFFFF, taken as the 32-bit pattern).
//   throws  EMalformedNumber for a malformed token or a value outside the 32-bit range
long ReadInteger(TTextFileReader& file);
// ReadReal: likewise, one token as an 80-bit real, correctly rounded (once, from all its
// digits) whatever the process locale: [+|-] digits [. digits] [(E|e) [+|-] digit+]; digits may be
// missing on both sides of the point ("5.", ".5"; ".", "e3" are 0), and a "-" keeps the sign of a
// zero. A value below the 80-bit range reads as 0 or a subnormal; the floating-point status flags
// are left as found.
//   throws  EMalformedNumber for a malformed token or a value beyond the 80-bit range
long double ReadReal(TTextFileReader& file);
// SkipLine: consume up to and including the next LF (a CR before it is part of the line end,
// a lone CR is not), or to the end of the file.
void SkipLine(TTextFileReader& file);
