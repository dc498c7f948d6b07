#pragma once
// The former formatter, kept as a test oracle (see number_format_oracle.cpp).

#include <string>
#include <string_view>

void OracleAppendFixed(std::string& out, long double value, int width, int decimals);
void OracleAppendInt(std::string& out, long long value, int width = 0);
void OracleAppendGeneral(std::string& out, long double value, std::string_view separator);
std::string OracleFormatFixed(long double value, int width, int decimals);
std::string OracleFormatGeneral(long double value, std::string_view separator);

// Compares the product's AppendFixed, AppendInt and AppendGeneral, and WriteFixed and WriteInt
// into a buffer marked around the room they are given, with the oracle on `count` values drawn
// from `seed`, with random widths and decimals: any bit pattern, the binary range of the fixed
// form, short decimals, integers, the exact ties of the first stage (odd multiples of 2^-18
// below 10, of 2^(k-19) with k integer digits up to 18, odd halves of 10^t above), halves of
// the last kept decimal a few units of the last place either way, ties of the general form's
// 18 digits below 0.01, carries such as 9.9996, powers of ten, the 2^120 boundary,
// subnormals, zeros, infinities and NaNs. It
// describes the first `limit` differences in `report`; returns the number of differences.
long long CompareFormattersWithOracle(unsigned long long seed, long long count, int limit,
                                      std::string& report);
