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
#include "platform/number_token.h"

namespace {

// The exact range of the fast conversion of a real token: significands of at most 19 digits
// (below 2^64, TRealDigits::SmallCount) and powers of ten up to 10^27 (5^27 < 2^64), both
// exact in 80 bits.
constexpr long MaxExactPower = 27;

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

[[noreturn]] void RaiseMalformed(const TNumberToken& token) {
  throw EMalformedNumber(token.line, token.column, std::string(token.text));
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

// The value of a real token's digits beyond the fast conversion (TNumberReader::Real): by
// strtold_l on the significant digits with their scale (written into `text`), which rounds
// correctly to the 80-bit format however many digits there are. Beyond the 80-bit range it
// raises; a value that rounds to zero reads as a zero of its sign. The digits are not all zero.
long double ConvertLongReal(const TNumberToken& token, const TRealDigits& real, std::string& text) {
  static const TCLocale cLocale;
  const bool negative = real.negative;
  const long place = real.Place();
  if (place >= OverflowPlace) RaiseMalformed(token);
  if (place <= UnderflowPlace) return negative ? -0.0L : 0.0L;

  // The magnitude as a text for the C library: "ddd...e-sss".
  text.clear();
  AppendSignificantDigits(token.text, real, text);
  char exponent[24] = {'e'};
  const char* const exponentEnd =
      std::to_chars(exponent + 1, exponent + sizeof exponent, real.scale).ptr;
  text.append(exponent, static_cast<std::size_t>(exponentEnd - exponent));

  // The conversion may raise the overflow, underflow and inexact flags; it leaves the flags
  // as it found them, so that only the arithmetic of the run is checked by them.
  std::fexcept_t savedFlags;
  std::fegetexceptflag(&savedFlags, FE_ALL_EXCEPT);
  errno = 0;
  const long double magnitude = ::strtold_l(text.c_str(), nullptr, cLocale.Get());
  const bool overflow = errno == ERANGE && std::fabs(magnitude) == HUGE_VALL;
  std::fesetexceptflag(&savedFlags, FE_ALL_EXCEPT);
  if (overflow) RaiseMalformed(token);
  return negative ? -magnitude : magnitude;
}

// The reading of one file: the last token and the text of a number for the C library, their
// buffers kept from number to number, and the count of numbers that the file held (not those
// read as 0 at its end).
struct TNumberReader {
  TNumberToken token;
  TRealDigits real;
  std::string text;
  long numbersRead = 0;

  long Integer(TTextFileReader& file) {
    if (!ReadNumberToken(file, token)) return 0;
    ++numbersRead;
    std::int32_t value = 0;
    if (!ParseIntegerToken(token.text, value)) RaiseMalformed(token);
    return value;
  }

  long double Real(TTextFileReader& file);
};

// One real, rounded once to nearest (ties to even) in 80 bits. Defined apart, so that its
// callers share one copy with the tokeniser inlined.
long double TNumberReader::Real(TTextFileReader& file) {
  if (!ReadNumberToken(file, token)) return 0;
  ++numbersRead;
  if (!ParseRealToken(token.text, real)) RaiseMalformed(token);
  const bool negative = real.negative;
  // Only zero digits, or none at all (".", "e3"): a zero that keeps its sign.
  if (real.count == 0) return negative ? -0.0L : 0.0L;
  // value = digits * 10^scale. With at most 19 digits the significand is exact in the 64-bit
  // mantissa, and so is 10^|scale| up to 10^27 (5^27 < 2^64): one multiplication or division,
  // rounded once to nearest, then gives the correctly rounded value, as strtold_l would
  // (Clinger's fast path). Neither can overflow or underflow; the inexact flag it may raise is
  // put back as it was found.
  const long scale = real.scale;
  if (real.count > TRealDigits::SmallCount || scale < -MaxExactPower || scale > MaxExactPower) {
    return ConvertLongReal(token, real, text);
  }
  const auto digits = static_cast<long double>(real.small);
  const long double power = PowersOfTen[static_cast<std::size_t>(scale < 0 ? -scale : scale)];
  // Reading the flag in place costs far less than saving and restoring the flags through the
  // C library (a store and a load of the whole x87 environment), once for every number.
  const bool inexactBefore = InexactRaised();
  long double magnitude = scale < 0 ? digits / power : digits * power;
  ComputedBefore(magnitude);
  if (!inexactBefore && InexactRaised()) std::feclearexcept(FE_INEXACT);
  return negative ? -magnitude : magnitude;
}

}  // namespace

EMalformedNumber::EMalformedNumber(long line, long column, std::string token)
    : EInOutError(IoInvalidNumericInput), line_(line), column_(column), token_(std::move(token)) {}

long ReadInteger(TTextFileReader& file) { return TNumberReader().Integer(file); }

long double ReadReal(TTextFileReader& file) { return TNumberReader().Real(file); }

void SkipLine(TTextFileReader& file) {
  for (int ch = file.Peek(); ch != TTextFileReader::EndOfFile; ch = file.Peek()) {
    file.Advance();
    if (ch == '\n') return;
  }
}

void ReadProblemFile(const std::string& fileName, TCount& m, TCount& n, TMatrix& A, TRowVector& b,
                     TColVector& c, TProblemFileReport* report) {
  TTextFileReader file(fileName);
  TNumberReader counts;
  const long rows = counts.Integer(file);
  const long cols = counts.Integer(file);
  // Counts beyond the workspace are refused as read, before anything is stored.
  if (rows < 0 || rows > MaxRows || cols < 0 || cols > MaxCols || rows + cols > MaxCols) {
    throw ECapacityError(rows, cols);
  }
  SkipLine(file);
  m = static_cast<TCount>(rows);
  n = static_cast<TCount>(cols);
  TNumberReader numbers;
  for (int i = 1; i <= m; ++i) {
    for (int j = 1; j <= n; ++j) A(i, j) = numbers.Real(file);
    b(i) = numbers.Real(file);
    SkipLine(file);
  }
  for (int j = 1; j <= n; ++j) c(j) = numbers.Real(file);
  if (report != nullptr) {
    report->countsRead = static_cast<int>(counts.numbersRead);
    report->numbersAnnounced = rows * (cols + 1) + cols;
    report->numbersRead = numbers.numbersRead;
    report->endLine = file.Line();
    report->endColumn = file.Column();
  }
  file.Close();
}
