#pragma once
// The user's regional settings that the tool reads: the decimal separator of the general
// number-to-text conversion. The window sets it at start and on every locale change; the
// batch companion from LC_NUMERIC. The point when the settings give none.

#include <string>

const std::string& DecimalSeparator();
void SetDecimalSeparator(std::string separator);

// The decimal separator of the process locale's LC_NUMERIC category (after setlocale), or
// "." when it gives none.
std::string DecimalSeparatorFromCLocale();
