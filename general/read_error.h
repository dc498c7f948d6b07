#pragma once
// Errors of the readers of LP and MPS files: every message names the file, the line and, for a
// syntax error, the column and the token, in German.

#include <gmpxx.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/errors.h"

class EGeneralReadError : public EError {
 public:
  // `line` and `column` (from 1; 0: not known) are where the refusal stands.
  explicit EGeneralReadError(const std::string& message, std::size_t line = 0,
                             std::size_t column = 0)
      : EError(message), line_(line), column_(column) {}
  const char* Kind() const noexcept override { return "general_read"; }
  std::size_t Line() const noexcept { return line_; }
  std::size_t Column() const noexcept { return column_; }

 private:
  std::size_t line_;
  std::size_t column_;
};

// Where a token stands: 1-based line and column.
struct TTextPosition {
  std::size_t line = 1;
  std::size_t column = 1;
};

// "<file>, Zeile L, Spalte C: <what>" (the file by its base name).
[[noreturn]] void RaiseSyntaxError(const std::string& fileName, TTextPosition at,
                                   const std::string& what);
// "<file>, Zeile L: <what>" (for errors of a line as a whole, such as an unsupported section).
[[noreturn]] void RaiseLineError(const std::string& fileName, std::size_t line,
                                 const std::string& what);
// The token as the messages quote it: between single quotes, cut after 40 characters; the end
// of the file as "Dateiende".
std::string Quoted(std::string_view token);

// A decimal number: [+|-] digits [. digits] [(E|e) [+|-] digits], at least one digit in the
// mantissa; its exact rational value. False for any other text or an exponent beyond 10000
// in magnitude (which no 80-bit value could hold).
bool ParseDecimal(std::string_view text, mpq_class& value);

// The text of a file; raises the I/O error of the tool's own reader when it cannot be read.
std::string ReadWholeFile(const std::string& fileName);
