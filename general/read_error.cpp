/*
 * Supplies file reading, exact number parsing and error messages for the problem readers. A file
 * is loaded whole as raw bytes; ParseDecimal turns a token into a rational without passing through
 * floating point. It reports bad text by returning false, leaving the caller to raise an error
 * with the position it knows.
 */
#include "general/read_error.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace {

constexpr std::size_t QuoteLimit = 40;
// Bounds the power of ten that a short token can make ParseDecimal compute.
constexpr long ExponentLimit = 10000;

std::string BaseName(const std::string& fileName) {
  return std::filesystem::path(fileName).filename().string();
}

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

}  // namespace

void RaiseSyntaxError(const std::string& fileName, TTextPosition at, const std::string& what) {
  throw EGeneralReadError(BaseName(fileName) + ", Zeile " + std::to_string(at.line) + ", Spalte " +
                              std::to_string(at.column) + ": " + what,
                          at.line, at.column);
}

void RaiseLineError(const std::string& fileName, std::size_t line, const std::string& what) {
  throw EGeneralReadError(BaseName(fileName) + ", Zeile " + std::to_string(line) + ": " + what,
                          line);
}

std::string Quoted(std::string_view token) {
  // An empty token stands for the end of the input, so callers need no separate case for it.
  if (token.empty()) return "Dateiende";
  if (token.size() > QuoteLimit) return "'" + std::string(token.substr(0, QuoteLimit)) + "...'";
  return "'" + std::string(token) + "'";
}

bool ParseDecimal(std::string_view text, mpq_class& value) {
  std::size_t k = 0;
  bool negative = false;
  if (k < text.size() && (text[k] == '+' || text[k] == '-')) {
    negative = text[k] == '-';
    ++k;
  }
  std::string digits;
  long fractionDigits = 0;
  bool seenPoint = false;
  // A second point ends this loop and is then refused as leftover text, so "1.2.3" fails.
  for (; k < text.size() && (IsDigit(text[k]) || (text[k] == '.' && !seenPoint)); ++k) {
    if (text[k] == '.') {
      seenPoint = true;
    } else {
      digits.push_back(text[k]);
      if (seenPoint) ++fractionDigits;
    }
  }
  if (digits.empty()) return false;
  long exponent = 0;
  if (k < text.size() && (text[k] == 'e' || text[k] == 'E')) {
    ++k;
    bool negativeExponent = false;
    if (k < text.size() && (text[k] == '+' || text[k] == '-')) {
      negativeExponent = text[k] == '-';
      ++k;
    }
    if (k == text.size()) return false;
    for (; k < text.size() && IsDigit(text[k]); ++k) {
      exponent = exponent * 10 + (text[k] - '0');
      // Tested after every digit, so a long exponent cannot overflow the long. It applies to a
      // zero mantissa too: "0e99999" is refused.
      if (exponent > ExponentLimit) return false;
    }
    if (negativeExponent) exponent = -exponent;
  }
  if (k != text.size()) return false;
  const std::size_t firstNonZero = digits.find_first_not_of('0');
  if (firstNonZero == std::string::npos) {
    value = 0;
    return true;
  }
  const mpz_class mantissa(digits.substr(firstNonZero), 10);
  // The point is folded into the exponent: "-1.25e1" has digits 125, two of them fractional, so
  // the scale is 1 - 2 = -1 and the value -125/10 = -25/2.
  const long scale = exponent - fractionDigits;
  mpz_class power;
  mpz_ui_pow_ui(power.get_mpz_t(), 10, static_cast<unsigned long>(scale < 0 ? -scale : scale));
  if (scale >= 0) {
    value = mpq_class(mantissa * power);
  } else {
    value = mpq_class(mantissa, power);
    // GMP's rational arithmetic and comparisons expect lowest terms, which the two-part
    // constructor does not establish.
    value.canonicalize();
  }
  if (negative) value = -value;
  return true;
}

std::string ReadWholeFile(const std::string& fileName) {
  // Cleared so that the code reported below comes from the failed open and not from an earlier
  // call.
  errno = 0;
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(fileName.c_str(), "rb"),
                                                             &std::fclose);
  if (!file) RaiseIoError(errno, fileName);
  std::string text;
  char buffer[65536];
  for (;;) {
    const std::size_t got = std::fread(buffer, 1, sizeof buffer, file.get());
    text.append(buffer, got);
    // A short read means either the end of the file or an error; ferror tells them apart after the
    // loop.
    if (got < sizeof buffer) break;
  }
  if (std::ferror(file.get()) != 0) RaiseIoError(EIO, fileName);
  return text;
}
