#include "exact/exact_problem.h"

#include <cstdint>

#include "platform/text_file.h"
#include "solver/workspace.h"

namespace {

constexpr int MaxIntegerToken = 32;
constexpr int MaxRealToken = 64;
// Exponents are taken in full up to this magnitude; the run's reader clamps beyond it, where a
// value is far outside the 80-bit range either way.
constexpr long ExponentLimit = 100000;

[[noreturn]] void RaiseMalformed() { throw EInOutError(IoInvalidNumericInput); }

bool IsSeparator(int ch) { return ch >= 0 && ch <= ' '; }
bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// Skips separators, then takes up to `limit` token bytes; the byte after them stays unread.
// An empty text means the end of the file.
std::string NextToken(TTextFileReader& file, int limit) {
  while (IsSeparator(file.Peek())) file.Advance();
  std::string token;
  for (int ch = file.Peek(); static_cast<int>(token.size()) < limit &&
                             ch != TTextFileReader::EndOfFile && !IsSeparator(ch);
       ch = file.Peek()) {
    token.push_back(static_cast<char>(ch));
    file.Advance();
  }
  return token;
}

void SkipRestOfLine(TTextFileReader& file) {
  for (int ch = file.Peek(); ch != TTextFileReader::EndOfFile; ch = file.Peek()) {
    file.Advance();
    if (ch == '\n') return;
  }
}

int HexValue(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  return -1;
}

// A count: [+|-] decimal digits within the signed 32-bit range, or [+|-] ($|x|X|0x|0X) hex
// digits up to FFFFFFFF, taken as the 32-bit pattern.
long ReadCount(TTextFileReader& file) {
  const std::string token = NextToken(file, MaxIntegerToken);
  if (token.empty()) return 0;
  std::size_t k = 0;
  const bool negative = token[0] == '-';
  if (token[0] == '+' || token[0] == '-') ++k;
  unsigned base = 10;
  if (k < token.size() && (token[k] == '$' || token[k] == 'x' || token[k] == 'X')) {
    base = 16;
    ++k;
  } else if (k + 1 < token.size() && token[k] == '0' &&
             (token[k + 1] == 'x' || token[k + 1] == 'X')) {
    base = 16;
    k += 2;
  }
  if (k == token.size()) RaiseMalformed();
  const std::uint64_t limit = base == 16 ? 0xFFFFFFFFu : negative ? 2147483648u : 2147483647u;
  std::uint64_t value = 0;
  for (; k < token.size(); ++k) {
    const int digit = base == 16 ? HexValue(token[k]) : IsDigit(token[k]) ? token[k] - '0' : -1;
    if (digit < 0) RaiseMalformed();
    value = value * base + static_cast<std::uint64_t>(digit);
    if (value > limit) RaiseMalformed();
  }
  auto pattern = static_cast<std::uint32_t>(value);
  if (negative) pattern = 0u - pattern;
  return static_cast<std::int32_t>(pattern);
}

// The least magnitude that rounds beyond the largest 80-bit value: halfway between it,
// (2 - 2^-63) * 2^16383, and 2^16384.
const mpz_class& OverflowBound() {
  static const mpz_class bound = [] {
    mpz_class high;
    mpz_class half;
    mpz_ui_pow_ui(high.get_mpz_t(), 2, 16384);
    mpz_ui_pow_ui(half.get_mpz_t(), 2, 16319);
    return mpz_class(high - half);
  }();
  return bound;
}

// A real: [+|-] digits [. digits] [(E|e) [+|-] digit+], digits optional on both sides of the
// point; the value is digits * 10^(exponent - digits after the point).
mpq_class ReadExactReal(TTextFileReader& file) {
  const std::string token = NextToken(file, MaxRealToken);
  if (token.empty()) return 0;
  std::size_t k = 0;
  const bool negative = token[0] == '-';
  if (token[0] == '+' || token[0] == '-') ++k;
  const std::size_t mantissaStart = k;
  std::string digits;
  long fractionDigits = 0;
  bool seenPoint = false;
  for (; k < token.size() && (IsDigit(token[k]) || (token[k] == '.' && !seenPoint)); ++k) {
    if (token[k] == '.') {
      seenPoint = true;
    } else {
      digits.push_back(token[k]);
      if (seenPoint) ++fractionDigits;
    }
  }
  if (k == mantissaStart && k == token.size()) RaiseMalformed();
  long exponent = 0;
  bool exponentTooLarge = false;
  if (k < token.size() && (token[k] == 'E' || token[k] == 'e')) {
    ++k;
    const bool negativeExponent = k < token.size() && token[k] == '-';
    if (k < token.size() && (token[k] == '+' || token[k] == '-')) ++k;
    if (k == token.size()) RaiseMalformed();
    for (; k < token.size() && IsDigit(token[k]); ++k) {
      exponent = exponent * 10 + (token[k] - '0');
      if (exponent > ExponentLimit) {
        exponentTooLarge = true;
        exponent = ExponentLimit;
      }
    }
    if (negativeExponent) exponent = -exponent;
  }
  if (k != token.size()) RaiseMalformed();

  // An integer of up to 18 digits (most coefficients as people write them) fits a long: no
  // text conversion, no power of ten, nothing to cancel, far inside the 80-bit range.
  if (!exponentTooLarge && exponent == fractionDigits && digits.size() <= 18) {
    long integer = 0;
    for (const char digit : digits) integer = integer * 10 + (digit - '0');
    return negative ? -integer : integer;
  }
  mpz_class numerator(digits.empty() ? std::string("0") : digits, 10);
  if (numerator == 0) return 0;  // the sign of a zero plays no part in exact arithmetic
  if (exponentTooLarge) {
    if (exponent > 0) RaiseMalformed();  // beyond the 80-bit range, as for the run's reader
    throw EExactReadError();
  }
  const long power = exponent - fractionDigits;
  mpz_class scale;
  mpz_ui_pow_ui(scale.get_mpz_t(), 10, static_cast<unsigned long>(power < 0 ? -power : power));
  mpq_class value = power < 0 ? mpq_class(numerator, scale) : mpq_class(numerator * scale);
  value.canonicalize();
  if (abs(value) >= OverflowBound()) RaiseMalformed();
  if (negative) value = -value;
  return value;
}

}  // namespace

EExactReadError::EExactReadError()
    : EError("Eine Zahl liegt außerhalb des Bereichs der exakten Rechnung.") {}

TExactProblem ReadExactProblem(const std::string& fileName) {
  TTextFileReader file(fileName);
  const long rows = ReadCount(file);
  const long cols = ReadCount(file);
  if (rows < 0 || rows > MaxRows || cols < 0 || cols > MaxCols || rows + cols > MaxCols) {
    throw ECapacityError(rows, cols);
  }
  SkipRestOfLine(file);
  TExactProblem problem;
  problem.m = static_cast<int>(rows);
  problem.n = static_cast<int>(cols);
  const auto m = static_cast<std::size_t>(rows);
  const auto n = static_cast<std::size_t>(cols);
  // Each value built in its place, in file order.
  problem.A.resize(m);
  problem.b.reserve(m);
  problem.c.reserve(n);
  for (std::size_t i = 0; i < m; ++i) {
    problem.A[i].reserve(n);
    for (std::size_t j = 0; j < n; ++j) problem.A[i].push_back(ReadExactReal(file));
    problem.b.push_back(ReadExactReal(file));
    SkipRestOfLine(file);
  }
  for (std::size_t j = 0; j < n; ++j) problem.c.push_back(ReadExactReal(file));
  file.Close();
  return problem;
}
