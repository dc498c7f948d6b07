/*
 * Formats numbers through snprintf into a local buffer and appends the text to the caller's
 * string. The Format functions wrap the Append functions around a new string.
 */
#include "io/number_format.h"

#include <cmath>
#include <cstdio>

// Provisional conversions on the C library's printf, to be replaced by the exact ones.

void AppendFixed(std::string& out, long double value, int width, int decimals) {
  char text[128];
  // NaN and infinities are handled apart because printf would spell them its own way; the width
  // still aligns them right.
  if (std::isnan(value)) {
    std::snprintf(text, sizeof text, "%*s", width, "Nan");
  } else if (std::isinf(value)) {
    std::snprintf(text, sizeof text, "%*s", width, value < 0 ? "-Inf" : "+Inf");
  } else {
    std::snprintf(text, sizeof text, "%*.*Lf", width, decimals, value);
  }
  out += text;
}

void AppendInt(std::string& out, long long value, int width) {
  char text[64];
  std::snprintf(text, sizeof text, "%*lld", width, value);
  out += text;
}

void AppendGeneral(std::string& out, long double value, std::string_view separator) {
  char text[64];
  // The g conversion drops trailing zeros and picks fixed or exponent form itself.
  std::snprintf(text, sizeof text, "%.15Lg", value);
  for (const char* p = text; *p != 0; ++p) {
    // The separator may be longer than one byte; with "," 0.5 becomes "0,5".
    if (*p == '.') {
      out += separator;
    } else {
      out += *p;
    }
  }
}

std::string FormatFixed(long double value, int width, int decimals) {
  std::string out;
  AppendFixed(out, value, width, decimals);
  return out;
}

std::string FormatInt(long long value, int width) {
  std::string out;
  AppendInt(out, value, width);
  return out;
}

std::string FormatGeneral(long double value, std::string_view separator) {
  std::string out;
  AppendGeneral(out, value, separator);
  return out;
}
