/*
 * Checks the number formatter's text output character by character in three ways. Tables of
 * hand-written expectations pin the padding, signs, rounding and special values of the fixed,
 * integer and general forms. Slow reference formatters then take glibc's exact decimal expansion,
 * round it as a digit string in two stages, and must agree with the real formatter on many
 * generated values. A last test compares against a separate oracle. The generators start from
 * fixed seeds, so a failing value comes up again on the next run.
 */
#include "platform/number_format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "tests/support/number_format_oracle.h"

namespace {

// Used with both signs in the tables: a negated infinity must show its minus, while a negated NaN
// must print the same text as a plain one.
constexpr long double Inf = std::numeric_limits<long double>::infinity();
constexpr long double NaN = std::numeric_limits<long double>::quiet_NaN();

// One call and its exact result. The width is a minimum, so the expected text includes the leading
// blanks and may be longer than the width.
struct FixedCase {
  const char* name;
  long double value;
  int width;
  int decimals;
  const char* expected;
};

TEST(FormatFixedTest, WritesEveryCaseOfTheTable) {
  const FixedCase cases[] = {
      // The run log's and the panel's fields.
      {"panel coefficient", 1.0L, 10, 2, "      1.00"},
      {"panel right-hand side", 4.0L, 10, 4, "    4.0000"},
      {"log right-hand side", 3.0L, 12, 3, "       3.000"},
      {"negative coefficient in the panel", -1.5L, 10, 2, "     -1.50"},
      {"negative coefficient in the log", -1.5L, 6, 2, " -1.50"},
      {"too wide widens the field", 123456.789L, 6, 2, "123456.79"},
      {"report value one character too wide", 123456789.5L, 12, 3, "123456789.500"},
      {"objective -3.5", -3.5L, 10, 2, "     -3.50"},
      {"optimum -12.5", -12.5L, 10, 3, "   -12.500"},
      {"optimum 3", 3.0L, 10, 3, "     3.000"},
      {"zero", 0.0L, 12, 3, "       0.000"},
      // The sign follows the value, not the digits.
      {"tiny negative keeps its minus", -0.0001L, 12, 3, "      -0.000"},
      {"negative zero keeps its minus", -0.0L, 12, 3, "      -0.000"},
      {"negative subnormal keeps its minus", -0x1p-16445L, 0, 3, "-0.000"},
      // Stage 2 rounds half up and carries left.
      {"carry into a new integer digit", 9.9996L, 0, 3, "10.000"},
      {"carry from the first cut digit", 0.0005L, 0, 3, "0.001"},
      {"half up, not half even", 0.125L, 0, 2, "0.13"},
      {"no decimals, no point", 2.5L, 5, 0, "    3"},
      {"no decimals below one half", 0.4L, 0, 0, "0"},
      {"more decimals than stage 1 keeps", 0.1L, 0, 20, "0.10000000000000000000"},
      // Two stages differ from rounding once: stage 1 turns ...4999 into ...5000.
      {"two stages below 1", 0.0004999999999999999999L, 0, 3, "0.001"},
      {"two stages below 10", 1.2344999999999999999L, 0, 3, "1.235"},
      {"two stages above 10", 100.0049999999999999999L, 0, 2, "100.01"},
      // Stage 1 itself: half even at 1E-17 (2^-18 and 3 * 2^-18 end in an exact 5 there).
      {"stage 1 tie to even, down", 0x1p-18L, 0, 17, "0.00000381469726562"},
      {"stage 1 tie to even, up", 0x3p-18L, 0, 17, "0.00001144409179688"},
      {"stage 1 carry to 10", 9.999999999999999999L, 0, 17, "10.00000000000000000"},
      {"18 significant digits from 10 up", 12.34567890123456789L, 0, 17, "12.34567890123456790"},
      {"18 significant digits of a 20-digit integer", 12345678901234567890.0L, 0, 2,
       "12345678901234567900.00"},
      {"stage 1 tie to even above 10", 12345678901234567850.0L, 0, 0, "12345678901234567800"},
      {"stage 1 tie to even above 10, up", 12345678901234567950.0L, 0, 0, "12345678901234568000"},
      {"largest fixed value", 0x1.fffffffffffffffep119L, 0, 3,
       "1329227995784915870000000000000000000.000"},
      // Fields longer than 48 characters are written in place rather than on the stack.
      {"wide field", -1.5L, 60, 3, "                                                      -1.500"},
      {"long text", 0x1.fffffffffffffffep119L, 0, 12,
       "1329227995784915870000000000000000000.000000000000"},
      // Exponent form from 2^120 up.
      {"exponent form 1.5E36", 1.5E36L, 12, 3, " 1.500E+0036"},
      {"exponent form at 2^120", 0x1p120L, 12, 3, " 1.329E+0036"},
      {"exponent form negative, narrow", -1.5E36L, 5, 3, "-1.5E+0036"},
      {"exponent form 17 decimals at most", 1.5E36L, 30, 3, "     1.50000000000000000E+0036"},
      {"exponent form carry raises the exponent", 9.9996E40L, 12, 3, " 1.000E+0041"},
      {"exponent form two stages", 1.234499999999999999E50L, 12, 3, " 1.235E+0050"},
      {"exponent form largest value", std::numeric_limits<long double>::max(), 12, 2,
       " 1.190E+4932"},
      // Values that are not numbers.
      {"plus infinity", Inf, 12, 3, "        +Inf"},
      {"minus infinity", -Inf, 12, 3, "        -Inf"},
      {"not a number", NaN, 12, 3, "         Nan"},
      {"infinity wider than its field", Inf, 2, 3, "+Inf"},
      {"negative not a number", -NaN, 12, 3, "         Nan"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(FormatFixed(row.value, row.width, row.decimals), row.expected);
  }
}

// The width counts only the appended number, not the text already in the string: 4.000 has five
// characters, so a width of 12 puts seven blanks after "Wert:". The field of 50 repeats the check
// beyond 48 characters, where existing text in front must survive as well.
TEST(FormatFixedTest, AppendsToTheCallersText) {
  std::string line = "Wert:";
  AppendFixed(line, 4.0L, 12, 3);
  line += ' ';
  AppendFixed(line, -0.25L, 12, 3);
  EXPECT_EQ(line, "Wert:       4.000       -0.250");
  line = "z:";
  AppendFixed(line, 2.5L, 50, 1);
  line += '|';
  EXPECT_EQ(line, "z:" + std::string(47, ' ') + "2.5|");
}

TEST(FormatIntTest, WritesEveryCaseOfTheTable) {
  struct IntCase {
    long long value;
    int width;
    const char* expected;
  };
  // The width only pads: 123456 in a field of 2 keeps its six digits. LLONG_MIN is here because
  // its magnitude does not fit in a long long, so a plain negation before writing the digits would
  // overflow.
  const IntCase cases[] = {
      {7, 0, "7"},
      {2, 4, "   2"},
      {42, 12, "          42"},
      {-5, 4, "  -5"},
      {123456, 2, "123456"},
      {0, 1, "0"},
      {LLONG_MIN, 0, "-9223372036854775808"},
      {LLONG_MAX, 0, "9223372036854775807"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.expected);
    EXPECT_EQ(FormatInt(row.value, row.width), row.expected);
  }
}

// There is no width here: the general form is compared without padding. The separator is the text
// expected in place of the decimal point.
struct GeneralCase {
  const char* name;
  long double value;
  const char* separator;
  const char* expected;
};

TEST(FormatGeneralTest, WritesEveryCaseOfTheTable) {
  const GeneralCase cases[] = {
      {"2.5", 2.5L, ".", "2.5"},
      {"1500", 1500.0L, ".", "1500"},
      {"1/3", 1.0L / 3.0L, ".", "0.333333333333333"},
      {"2/3 rounds up", 2.0L / 3.0L, ".", "0.666666666666667"},
      {"0.0001 is still fixed", 0.0001L, ".", "0.0001"},
      {"0.00001 is exponent form", 0.00001L, ".", "1E-5"},
      {"1E15 is exponent form", 1E15L, ".", "1E15"},
      {"1E16/3", 1E16L / 3.0L, ".", "3.33333333333333E15"},
      {"-0.5", -0.5L, ".", "-0.5"},
      {"index 7", 7.0L, ".", "7"},
      {"index 100", 100.0L, ".", "100"},
      {"rounding remnant", -3E-17L, ".", "-3E-17"},
      {"zero", 0.0L, ".", "0"},
      {"negative zero", -0.0L, ".", "0"},
      {"largest fixed", 999999999999999.0L, ".", "999999999999999"},
      {"carry reaches 1E15", 999999999999999.5L, ".", "1E15"},
      {"below the 16th digit's half", 999999999999999.4L, ".", "999999999999999"},
      {"rounds up to 0.0001", 0.000099999999999999999L, ".", "0.0001"},
      {"15 digits rounded", 123456789012345.67L, ".", "123456789012346"},
      {"two stages: 18 digits make the 16th a 5", 0.12345678901234549999L, ".",
       "0.123456789012346"},
      {"large", 1.5E36L, ".", "1.5E36"},
      {"smallest normal", std::numeric_limits<long double>::min(), ".", "3.36210314311209E-4932"},
      {"infinity", Inf, ".", "INF"},
      {"minus infinity", -Inf, ".", "-INF"},
      {"not a number", NaN, ".", "NAN"},
      {"comma", 2.5L, ",", "2,5"},
      {"comma below one", 1.0L / 3.0L, ",", "0,333333333333333"},
      {"comma in exponent form", -1.5E20L, ",", "-1,5E20"},
      {"comma, small", 0.00012L, ",", "0,00012"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(FormatGeneral(row.value, row.separator), row.expected);
  }
}

// The slow references below work on the exact decimal expansion that glibc prints for a long
// double (every value from 2^-150 to 2^120 has fewer than 220 decimals and 250 significant
// digits), and round as text.

// Adds one to the last digit of a digit string; returns true when a new leading 1 was needed.
bool IncrementDigits(std::string& digits) {
  // Works from the right: each 9 becomes 0 and passes the carry on, and the first other digit
  // absorbs it. "199" becomes "200" at the same length, but "999" becomes "1000", one digit
  // longer, so the caller must then move its decimal point or exponent.
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return false;
    }
    *it = '0';
  }
  digits.insert(digits.begin(), '1');
  return true;
}

// Keeps digits[0..keep), rounding half even on the rest; returns true on a new leading digit.
bool KeepHalfEven(std::string& digits, std::size_t keep) {
  // Needs at least keep digits, since substr throws when it starts beyond the end.
  const std::string rest = digits.substr(keep);
  digits.resize(keep);
  // The cut part is more than a half if it starts above 5, or with a 5 that has a nonzero digit
  // somewhere after it. A 5 followed by zeros alone is an exact tie, which can be told only
  // because the expansion is exact.
  const bool above =
      !rest.empty() &&
      (rest[0] > '5' || (rest[0] == '5' && rest.find_first_not_of('0', 1) != std::string::npos));
  const bool tie = !rest.empty() && rest[0] == '5' && !above;
  const bool odd = !digits.empty() && (digits.back() - '0') % 2 == 1;
  // A tie goes up only from an odd digit: 2^-18 is 0.000003814697265625, so at 17 decimals the
  // kept 2 stays, while 3 * 2^-18 ends in 875 and its 7 becomes 8. The increment runs only when
  // rounding up, and its result tells whether the string grew.
  return (above || (tie && odd)) && IncrementDigits(digits);
}

// Keeps digits[0..keep), raising the last kept digit when the first cut one is 5 or more.
bool KeepHalfUp(std::string& digits, std::size_t keep) {
  // Only the first cut digit counts, whatever follows it. Callers pass at least keep digits,
  // because resize would otherwise fill up with NUL characters instead of '0'.
  const bool up = digits.size() > keep && digits[keep] >= '5';
  digits.resize(keep);
  return up && IncrementDigits(digits);
}

// Covers only the plain decimal form, so magnitudes must stay below 2^120, where the formatter
// changes to exponent form. Infinities and NaN are not handled either.
std::string ReferenceFixed(long double value, int width, int decimals) {
  const long double magnitude = std::fabs(value);
  char text[512];
  std::snprintf(text, sizeof text, "%.220Lf", magnitude);
  std::string digits = text;
  std::size_t point = digits.find('.');
  // With the point removed, its old index is the number of integer digits, and the rest of the
  // function places the point by that count.
  digits.erase(point, 1);
  // Stage 1: 17 decimals below 10, 18 significant digits from 10 up.
  const std::size_t keep = magnitude < 10 ? point + 17 : 18;
  if (KeepHalfEven(digits, keep)) {
    // A carry out of the top adds an integer digit: 9.999999999999999999 becomes 1 followed by 18
    // zeros, and the point moves from 1 to 2.
    ++point;
  }
  if (digits.size() < point) {
    // Integers longer than 18 digits lost their tail in stage 1, and zeros restore their size:
    // 12345678901234567890 is kept as 123456789012345679 and gets two zeros.
    digits.append(point - digits.size(), '0');
  }
  // Stage 2: cut after the decimals.
  const auto d = static_cast<std::size_t>(decimals);
  // Stage 2 sees only what stage 1 left. 1.2344999999999999999 is 1.23450000000000000 by now, so
  // with three decimals the cut digit is 5 and the result is 1.235, not 1.234.
  if (digits.size() > point + d) {
    if (KeepHalfUp(digits, point + d)) {
      ++point;
    }
  }
  // The unsigned subtraction cannot wrap: after a cut the string has exactly point + d digits,
  // also after a carry because point grew with it, and without a cut it was no longer than that.
  digits.append(point + d - digits.size(), '0');
  // Uses the sign bit rather than a comparison with zero, so -0.0 and negatives that round to zero
  // keep their minus.
  std::string result = std::signbit(value) ? "-" : "";
  result += digits.substr(0, point);
  if (d > 0) {
    result += '.' + digits.substr(point);
  }
  if (result.size() < static_cast<std::size_t>(width)) {
    result.insert(0, static_cast<std::size_t>(width) - result.size(), ' ');
  }
  return result;
}

std::string ReferenceGeneral(long double value) {
  char text[512];
  std::snprintf(text, sizeof text, "%.250Le", std::fabs(value));
  std::string mantissa = text;
  const std::size_t e = mantissa.find('e');
  // Holds one more than the scientific exponent, that is, the number of digits before the point:
  // 1500 is 1.5e+03 and gives 4, 0.0001 gives -3.
  int exponent = std::stoi(mantissa.substr(e + 1)) + 1;
  mantissa.resize(e);
  mantissa.erase(1, 1);  // the point
  if (KeepHalfEven(mantissa, 18)) {
    ++exponent;
    // After a carry the string is one digit longer and ends in 0. Dropping that zero while raising
    // the exponent leaves the value unchanged.
    mantissa.resize(18);
  }
  // The second stage can push a value out of the fixed range: 999999999999999.5 has exponent 15,
  // carries to 16, and is therefore written as 1E15.
  if (KeepHalfUp(mantissa, 15)) {
    ++exponent;
    mantissa.resize(15);
  }
  // For zero nothing but '0' is found, npos + 1 wraps to 0 and the mantissa becomes empty. The
  // exponent is then 1, so the integer branch below pads it to "0".
  mantissa.erase(mantissa.find_last_not_of('0') + 1);
  const auto k = static_cast<int>(mantissa.size());
  // The comparison is false for -0.0, so negative zero is written without a minus, unlike in the
  // fixed form.
  std::string result = value < 0 ? "-" : "";
  if (exponent >= 1 && exponent <= 15) {
    // No digits remain after the point, so zeros fill up the integer: 1500 has mantissa "15" and
    // exponent 4, which adds two.
    if (k <= exponent) {
      result += mantissa + std::string(static_cast<std::size_t>(exponent - k), '0');
    } else {
      result += mantissa.substr(0, static_cast<std::size_t>(exponent)) + "," +
                mantissa.substr(static_cast<std::size_t>(exponent));
    }
  } else if (exponent <= 0 && exponent >= -3) {
    // Exponents 0 to -3 put that many zeros after the comma: 0.00012 has exponent -3 and gives
    // "0,00012".
    result += "0," + std::string(static_cast<std::size_t>(-exponent), '0') + mantissa;
  } else {
    result += mantissa.substr(0, 1);
    // A single digit gets no separator, as in "1E15".
    if (k > 1) {
      result += "," + mantissa.substr(1);
    }
    result += "E" + std::to_string(exponent - 1);
  }
  return result;
}

// Random values of the kinds that matter: any bit pattern, short decimals as a report holds
// them, values a few units of the last place around a half of the last kept decimal, and
// integers of every size up to 2^64.
std::vector<long double> RandomValues(std::mt19937_64& random, int count) {
  std::vector<long double> values;
  std::uniform_int_distribution<int> kind(0, 3);
  std::uniform_int_distribution<int> binaryExponent(-150, 119);
  std::uniform_int_distribution<int> power(0, 18);
  std::uniform_int_distribution<int> nudge(-2, 2);
  for (int i = 0; i < count; ++i) {
    long double v = 0;
    switch (kind(random)) {
      case 0:
        // Setting the top bit makes the integer use all 64 mantissa bits, and subtracting 63
        // scales it to at least 2^e and below 2^(e+1). With e at most 119 the value stays below
        // 2^120, as the fixed reference requires.
        v = std::ldexp(static_cast<long double>(random() | (std::uint64_t{1} << 63)),
                       binaryExponent(random) - 63);
        break;
      case 1:
        v = static_cast<long double>(random() % 10000000000000ULL) /
            std::pow(10.0L, static_cast<long double>(power(random) % 8));
        break;
      case 2:
        // The random shift spreads the integers over all bit lengths instead of mostly huge ones.
        // It can also yield 0.
        v = static_cast<long double>(random() >> (random() % 64));
        break;
      default: {
        // (10 k + 5) / 10^(p + 1) lies on a half of the p-th decimal.
        v = static_cast<long double>((random() % 100000000ULL) * 10 + 5) /
            std::pow(10.0L, static_cast<long double>(power(random) + 1));
        // Moves up to two representable values down or up, so that inputs fall just below, at and
        // just above the half. The step counts towards zero from either side.
        for (int step = nudge(random); step != 0; step += step < 0 ? 1 : -1) {
          v = std::nextafter(v, step < 0 ? 0.0L : Inf);
        }
        break;
      }
    }
    // Zero takes part in the sign change too, so -0.0 can occur.
    values.push_back(random() % 2 == 0 ? v : -v);
  }
  return values;
}

TEST(FormatFixedTest, MatchesTwoStageRoundingOfTheExactExpansion) {
  std::mt19937_64 random(20261216);
  std::uniform_int_distribution<int> width(0, 24);
  std::uniform_int_distribution<int> decimals(0, 20);
  int failures = 0;
  for (long double v : RandomValues(random, 60000)) {
    const int w = width(random);
    const int d = decimals(random);
    const std::string expected = ReferenceFixed(v, w, d);
    const std::string actual = FormatFixed(v, w, d);
    // Every mismatch is counted, but only the first ten are described, which keeps the log short
    // if the formatter is broken throughout. The check after the loop reports the total.
    if (actual != expected && ++failures <= 10) {
      char text[64];
      // Hexadecimal floating point shows the value exactly, so a failing input can be copied into
      // a table as a literal.
      std::snprintf(text, sizeof text, "%La", v);
      ADD_FAILURE() << text << " in " << w << " with " << d << " decimals: " << actual
                    << " instead of " << expected;
    }
  }
  EXPECT_EQ(failures, 0);
}

TEST(FormatGeneralTest, MatchesTwoStageRoundingOfTheExactExpansion) {
  std::mt19937_64 random(16122026);
  int failures = 0;
  for (long double v : RandomValues(random, 30000)) {
    const std::string expected = ReferenceGeneral(v);
    // The comma must match the separator that the reference writes.
    const std::string actual = FormatGeneral(v, ",");
    if (actual != expected && ++failures <= 10) {
      char text[64];
      std::snprintf(text, sizeof text, "%La", v);
      ADD_FAILURE() << text << ": " << actual << " instead of " << expected;
    }
  }
  EXPECT_EQ(failures, 0);
}

// The exact fast digit generation against the formatter it replaced, byte for byte, on every
// kind of edge (number_format_soak runs the same comparison on 10^7 values).
TEST(FormatTest, AgreesWithTheFormerFormatter) {
  std::string report;
  EXPECT_EQ(CompareFormattersWithOracle(20261217, 200000, 10, report), 0) << report;
}

}  // namespace
