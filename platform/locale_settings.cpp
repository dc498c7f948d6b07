/*
 * Keeps one process-wide decimal separator, initially a point, that the setter replaces and number
 * formatting reads.
 */
#include "platform/locale_settings.h"

#include <clocale>

namespace {
std::string& Separator() {
  static std::string separator = ".";
  return separator;
}
}  // namespace

const std::string& DecimalSeparator() { return Separator(); }

void SetDecimalSeparator(std::string separator) {
  Separator() = separator.empty() ? std::string(".") : std::move(separator);
}

std::string DecimalSeparatorFromCLocale() {
  const std::lconv* conv = std::localeconv();
  if (conv == nullptr || conv->decimal_point == nullptr || conv->decimal_point[0] == '\0') {
    return ".";
  }
  // Returned as a copy, because later locale calls may overwrite the C library's buffer.
  return conv->decimal_point;
}
