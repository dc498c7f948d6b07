#include "io/problem_file.h"

#include <locale.h>

#include <array>
#include <cerrno>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

#include "platform/errors.h"
#include "platform/fp_check.h"

namespace {

constexpr int MaxIntegerToken = 32;
constexpr int MaxRealToken = 64;

// Far beyond the 80-bit range both ways (about 1E-4951 .. 1E4932) even with 64 mantissa
// digits, so clamping a longer exponent to it changes no result.
constexpr long ExponentClamp = 100000;

// The exact range of the fast conversion of a real token: significands of at most 19 digits
// (below 2^64) and powers of ten up to 10^27 (5^27 < 2^64), both exact in 80 bits.
constexpr int MaxExactDigits = 19;
constexpr int MaxExactPower = 27;

constexpr std::array<long double, MaxExactPower + 1> MakePowersOfTen() {
  std::array<long double, MaxExactPower + 1> powers{};
  long double power = 1;
  for (auto& entry : powers) {
    entry = power;
    power *= 10;
  }
  return powers;
}

constexpr std::array<long double, MaxExactPower + 1> PowersOfTen = MakePowersOfTen();

// One token of at most N characters, not NUL-terminated, with the place of its first byte.
template <int N>
struct TToken {
  char text[N];
  int length = 0;
  long line = 0;
  long column = 0;
};

template <int N>
[[noreturn]] void RaiseMalformed(const TToken<N>& token) {
  throw EMalformedNumber(token.line, token.column,
                         std::string(token.text, static_cast<std::size_t>(token.length)));
}

bool IsSeparator(int ch) { return ch >= 0 && ch <= ' '; }

// Skips separators, then takes up to N token characters. The separator (or the N+1st token
// character) after it stays unread. An empty token means the end of the file.
template <int N>
TToken<N> ReadToken(TTextFileReader& file) {
  while (IsSeparator(file.Peek())) file.Advance();
  TToken<N> token;
  token.line = file.Line();
  token.column = file.Column();
  for (int ch = file.Peek();
       token.length < N && ch != TTextFileReader::EndOfFile && !IsSeparator(ch); ch = file.Peek()) {
    token.text[token.length++] = static_cast<char>(ch);
    file.Advance();
  }
  return token;
}

int HexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  return -1;
}

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// Integer token: [+|-] (decimal digits | ($|x|X|0x|0X) hex digits); decimal within the signed
// 32-bit range, hex up to FFFFFFFF taken as the 32-bit pattern (then negated by a "-").
std::int32_t ConvertInteger(const TToken<MaxIntegerToken>& token) {
  const char* const text = token.text;
  const int length = token.length;
  int k = 0;
  const bool negative = text[k] == '-';
  if (text[k] == '+' || text[k] == '-') ++k;
  int base = 10;
  if (k < length && (text[k] == '$' || text[k] == 'x' || text[k] == 'X')) {
    base = 16;
    k += 1;
  } else if (k + 1 < length && text[k] == '0' && (text[k + 1] == 'x' || text[k + 1] == 'X')) {
    base = 16;
    k += 2;
  }
  if (k == length) RaiseMalformed(token);
  const std::uint64_t limit = base == 16 ? 0xFFFFFFFFu : negative ? 2147483648u : 2147483647u;
  std::uint64_t value = 0;
  for (; k < length; ++k) {
    const int digit = base == 16 ? HexDigit(text[k]) : IsDigit(text[k]) ? text[k] - '0' : -1;
    if (digit < 0) RaiseMalformed(token);
    value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
    if (value > limit) RaiseMalformed(token);
  }
  auto pattern = static_cast<std::uint32_t>(value);
  if (negative) pattern = 0u - pattern;
  return static_cast<std::int32_t>(pattern);
}

// The "C" locale for strtold_l, so that the point is the decimal separator whatever the
// process locale says.
class TCLocale {
 public:
  TCLocale() : locale_(::newlocale(LC_ALL_MASK, "C", nullptr)) {}
  ~TCLocale() {
    if (locale_ != nullptr) ::freelocale(locale_);
  }
  TCLocale(const TCLocale&) = delete;
  TCLocale& operator=(const TCLocale&) = delete;
  locale_t Get() const {
    if (locale_ == nullptr) throw EInOutError(ENOMEM);
    return locale_;
  }

 private:
  locale_t locale_;
};

// Real token: [+|-] digits [. digits] [(E|e) [+|-] digit+], digits optional on both sides of
// the point. The syntax is checked here; the value is then formed exactly rounded, by one
// multiplication or division when the digits and the power of ten are exact in 80 bits, else
// from a normalized text by strtold_l, which rounds correctly to the 80-bit format.
long double ConvertReal(const TToken<MaxRealToken>& token) {
  static const TCLocale cLocale;
  const char* const text = token.text;
  const int length = token.length;

  // sign, mantissa digits and point, 'e', exponent sign, clamped exponent digits, NUL
  char normal[MaxRealToken + 16];
  int used = 0;
  int k = 0;
  const bool negative = text[k] == '-';
  if (text[k] == '+' || text[k] == '-') ++k;
  if (negative) normal[used++] = '-';
  const int mantissaStart = k;
  bool nonzero = false;
  bool seenPoint = false;
  // The digits as an integer from the first nonzero one on, their count, and the count of
  // digits after the point.
  std::uint64_t significand = 0;
  int significantDigits = 0;
  int fractionDigits = 0;
  for (; k < length && (IsDigit(text[k]) || (text[k] == '.' && !seenPoint)); ++k) {
    if (text[k] == '.') {
      seenPoint = true;
    } else {
      nonzero = nonzero || text[k] != '0';
      fractionDigits += seenPoint ? 1 : 0;
      if (nonzero && ++significantDigits <= MaxExactDigits) {
        significand = significand * 10 + static_cast<std::uint64_t>(text[k] - '0');
      }
    }
    normal[used++] = text[k];
  }
  // A lone sign: nothing at all follows it.
  if (k == mantissaStart && k == length) RaiseMalformed(token);
  long exponent = 0;
  if (k < length && (text[k] == 'E' || text[k] == 'e')) {
    ++k;
    const bool negativeExponent = k < length && text[k] == '-';
    if (k < length && (text[k] == '+' || text[k] == '-')) ++k;
    if (k == length) RaiseMalformed(token);
    for (; k < length && IsDigit(text[k]); ++k) {
      if (exponent < ExponentClamp) exponent = exponent * 10 + (text[k] - '0');
    }
    if (exponent > ExponentClamp) exponent = ExponentClamp;
    if (negativeExponent) exponent = -exponent;
  }
  if (k != length) RaiseMalformed(token);

  // Only zero digits, or none at all (".", "e3"): a zero that keeps its sign.
  if (!nonzero) return negative ? -0.0L : 0.0L;

  // value = significand * 10^scale. With at most 19 digits the significand is exact in the
  // 64-bit mantissa, and so is 10^|scale| up to 10^27 (5^27 < 2^64): one multiplication or
  // division, rounded once to nearest, then gives the correctly rounded value, as strtold_l
  // would (Clinger's fast path). Neither can overflow or underflow; the inexact flag it may
  // raise is put back as it was found.
  const long scale = exponent - fractionDigits;
  if (significantDigits <= MaxExactDigits && scale >= -MaxExactPower && scale <= MaxExactPower) {
    const auto digits = static_cast<long double>(significand);
    const long double power = PowersOfTen[static_cast<std::size_t>(scale < 0 ? -scale : scale)];
    // Reading the flag in place costs far less than saving and restoring the flags through the
    // C library (a store and a load of the whole x87 environment), once for every number.
    const bool inexactBefore = InexactRaised();
    long double magnitude = scale < 0 ? digits / power : digits * power;
    ComputedBefore(magnitude);
    if (!inexactBefore && InexactRaised()) std::feclearexcept(FE_INEXACT);
    return negative ? -magnitude : magnitude;
  }

  normal[used++] = 'e';
  char* const end = std::to_chars(normal + used, normal + sizeof normal - 1, exponent).ptr;
  *end = '\0';

  // The conversion may raise the overflow, underflow and inexact flags; it leaves the flags
  // as it found them, so that only the arithmetic of the run is checked by them.
  std::fexcept_t savedFlags;
  std::fegetexceptflag(&savedFlags, FE_ALL_EXCEPT);
  errno = 0;
  const long double value = ::strtold_l(normal, nullptr, cLocale.Get());
  const bool overflow = errno == ERANGE && std::fabs(value) == HUGE_VALL;
  std::fesetexceptflag(&savedFlags, FE_ALL_EXCEPT);
  if (overflow) RaiseMalformed(token);
  return value;
}

// The primitives, counting the numbers that the file held (not those read as 0 at its end).
long ReadInteger(TTextFileReader& file, long& numbersRead) {
  const auto token = ReadToken<MaxIntegerToken>(file);
  if (token.length == 0) return 0;
  ++numbersRead;
  return ConvertInteger(token);
}

long double ReadReal(TTextFileReader& file, long& numbersRead) {
  const auto token = ReadToken<MaxRealToken>(file);
  if (token.length == 0) return 0;
  ++numbersRead;
  return ConvertReal(token);
}

}  // namespace

EMalformedNumber::EMalformedNumber(long line, long column, std::string token)
    : EInOutError(IoInvalidNumericInput), line_(line), column_(column), token_(std::move(token)) {}

long ReadInteger(TTextFileReader& file) {
  long numbersRead = 0;
  return ReadInteger(file, numbersRead);
}

long double ReadReal(TTextFileReader& file) {
  long numbersRead = 0;
  return ReadReal(file, numbersRead);
}

void SkipLine(TTextFileReader& file) {
  for (int ch = file.Peek(); ch != TTextFileReader::EndOfFile; ch = file.Peek()) {
    file.Advance();
    if (ch == '\n') return;
  }
}

void ReadProblemFile(const std::string& fileName, TCount& m, TCount& n, TMatrix& A, TRowVector& b,
                     TColVector& c, TProblemFileReport* report) {
  TTextFileReader file(fileName);
  long countsRead = 0;
  const long rows = ReadInteger(file, countsRead);
  const long cols = ReadInteger(file, countsRead);
  // Counts beyond the workspace are refused as read, before anything is stored.
  if (rows < 0 || rows > MaxRows || cols < 0 || cols > MaxCols || rows + cols > MaxCols) {
    throw ECapacityError(rows, cols);
  }
  SkipLine(file);
  m = static_cast<TCount>(rows);
  n = static_cast<TCount>(cols);
  long numbersRead = 0;
  for (int i = 1; i <= m; ++i) {
    for (int j = 1; j <= n; ++j) A(i, j) = ReadReal(file, numbersRead);
    b(i) = ReadReal(file, numbersRead);
    SkipLine(file);
  }
  for (int j = 1; j <= n; ++j) c(j) = ReadReal(file, numbersRead);
  if (report != nullptr) {
    report->countsRead = static_cast<int>(countsRead);
    report->numbersAnnounced = rows * (cols + 1) + cols;
    report->numbersRead = numbersRead;
    report->endLine = file.Line();
    report->endColumn = file.Column();
  }
  file.Close();
}
