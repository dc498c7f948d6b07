/*
 * Turns integer tokens into 32-bit values, and copies a real token's significant digits out of the
 * same text that ParseRealToken has already measured.
 */
#include "platform/number_token.h"

namespace {

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

int HexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  return -1;
}

}  // namespace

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
  // No digits left: empty text, a lone sign or a bare prefix such as "0x".
  if (k == length) return false;
  const std::uint64_t limit = base == 16 ? 0xFFFFFFFFu : negative ? 2147483648u : 2147483647u;
  std::uint64_t magnitude = 0;
  for (; k < length; ++k) {
    const int digit = base == 16 ? HexDigit(text[k]) : IsDigit(text[k]) ? text[k] - '0' : -1;
    if (digit < 0) return false;
    magnitude = magnitude * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
    // Checked after every digit, so the 64-bit product cannot overflow however long the token is.
    if (magnitude > limit) return false;
  }
  auto pattern = static_cast<std::uint32_t>(magnitude);
  // Unsigned negation wraps without overflow: "-$FFFFFFFF" gives 1.
  if (negative) pattern = 0u - pattern;
  value = static_cast<std::int32_t>(pattern);
  return true;
}

void AppendSignificantDigits(std::string_view text, const TRealDigits& real, std::string& out) {
  long left = real.count;
  // Only `count` ends the loop, so `real` must come from this `text`; "0.0120" (first 3, count 2)
  // appends "12", a zero nothing.
  for (std::size_t k = real.first; left > 0; ++k) {
    if (text[k] == '.') continue;
    out.push_back(text[k]);
    --left;
  }
}
