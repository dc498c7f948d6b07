#include "platform/number_token.h"

namespace {

// A written exponent saturates here: the digits of any token that fits in memory shift the
// leading digit's place by far less, so a saturated exponent still lies far beyond the 80-bit
// range (the same side as the true one), and the place cannot overflow a long.
constexpr long ExponentSaturation = 100000000000000000L;  // 10^17

bool IsSeparator(int ch) { return ch >= 0 && ch <= ' '; }
bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

int HexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  return -1;
}

}  // namespace

bool ReadNumberToken(TTextFileReader& file, TNumberToken& token) {
  int ch = file.Peek();
  while (IsSeparator(ch)) {
    file.Advance();
    ch = file.Peek();
  }
  token.text.clear();
  token.line = file.Line();
  token.column = file.Column();
  for (; ch != TTextFileReader::EndOfFile && !IsSeparator(ch); ch = file.Peek()) {
    token.text.push_back(static_cast<char>(ch));
    file.Advance();
  }
  return !token.text.empty();
}

bool ParseIntegerToken(std::string_view text, std::int32_t& value) {
  const std::size_t length = text.size();
  std::size_t k = 0;
  const bool negative = k < length && text[k] == '-';
  if (k < length && (text[k] == '+' || text[k] == '-')) ++k;
  int base = 10;
  if (k < length && (text[k] == '$' || text[k] == 'x' || text[k] == 'X')) {
    base = 16;
    k += 1;
  } else if (k + 1 < length && text[k] == '0' && (text[k + 1] == 'x' || text[k + 1] == 'X')) {
    base = 16;
    k += 2;
  }
  if (k == length) return false;
  const std::uint64_t limit = base == 16 ? 0xFFFFFFFFu : negative ? 2147483648u : 2147483647u;
  std::uint64_t magnitude = 0;
  for (; k < length; ++k) {
    const int digit = base == 16 ? HexDigit(text[k]) : IsDigit(text[k]) ? text[k] - '0' : -1;
    if (digit < 0) return false;
    magnitude = magnitude * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
    if (magnitude > limit) return false;
  }
  auto pattern = static_cast<std::uint32_t>(magnitude);
  if (negative) pattern = 0u - pattern;
  value = static_cast<std::int32_t>(pattern);
  return true;
}

bool ParseRealToken(std::string_view text, TRealDigits& real) {
  const std::size_t length = text.size();
  std::size_t k = 0;
  real.negative = k < length && text[k] == '-';
  if (k < length && (text[k] == '+' || text[k] == '-')) ++k;
  const std::size_t mantissaStart = k;
  real.digits.clear();
  bool seenPoint = false;
  long fractionDigits = 0;
  std::size_t significant = 0;  // digits up to the last nonzero one
  for (; k < length && (IsDigit(text[k]) || (text[k] == '.' && !seenPoint)); ++k) {
    const char ch = text[k];
    if (ch == '.') {
      seenPoint = true;
      continue;
    }
    fractionDigits += seenPoint ? 1 : 0;
    if (ch == '0' && real.digits.empty()) continue;  // a leading zero
    real.digits.push_back(ch);
    if (ch != '0') significant = real.digits.size();
  }
  // A lone sign, or nothing at all: nothing follows the sign.
  if (k == mantissaStart && k == length) return false;
  // Trailing zeros move into the scale.
  const auto trailingZeros = static_cast<long>(real.digits.size() - significant);
  real.digits.resize(significant);
  long exponent = 0;
  real.exponentNegative = false;
  if (k < length && (text[k] == 'E' || text[k] == 'e')) {
    ++k;
    real.exponentNegative = k < length && text[k] == '-';
    if (k < length && (text[k] == '+' || text[k] == '-')) ++k;
    if (k == length) return false;
    for (; k < length && IsDigit(text[k]); ++k) {
      if (exponent < ExponentSaturation) exponent = exponent * 10 + (text[k] - '0');
    }
    if (exponent > ExponentSaturation) exponent = ExponentSaturation;
  }
  if (k != length) return false;
  real.exponentBeyond = exponent > ExactExponentLimit;
  real.scale = (real.exponentNegative ? -exponent : exponent) - fractionDigits + trailingZeros;
  return true;
}
