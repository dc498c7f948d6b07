// The exact entry point: the reply to a request, the values' 80-bit reals and the variant for a
// problem already in standard form.
#include "exact/exact_answer.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "exact/exact_problem.h"
#include "exact/rational_rounding.h"
#include "platform/number_format.h"
#include "tests/support/test_support.h"

namespace {

// The rational value of a decimal text [-]digits[.digits][E[-]digits].
mpq_class DecimalValue(const std::string& text) {
  std::string digits;
  long exponent = 0;
  bool negative = false;
  std::size_t k = 0;
  if (text[k] == '-') {
    negative = true;
    ++k;
  }
  bool point = false;
  for (; k < text.size() && text[k] != 'E'; ++k) {
    if (text[k] == '.') {
      point = true;
    } else {
      digits.push_back(text[k]);
      if (point) --exponent;
    }
  }
  if (k < text.size()) exponent += std::stol(text.substr(k + 1));
  mpz_class scale;
  mpz_ui_pow_ui(scale.get_mpz_t(), 10,
                static_cast<unsigned long>(exponent < 0 ? -exponent : exponent));
  const mpz_class numerator(digits, 10);
  mpq_class value = exponent < 0 ? mpq_class(numerator, scale) : mpq_class(numerator * scale);
  value.canonicalize();
  return negative ? mpq_class(-value) : value;
}

// glibc's strtold rounds a decimal text correctly (to nearest, ties to even), so it is the
// reference; the status flags must stay clear, as a run's arithmetic is judged by them.
void ExpectNearestOf(const std::string& text) {
  const long double expected = std::strtold(text.c_str(), nullptr);
  std::feclearexcept(FE_ALL_EXCEPT);
  const long double rounded = NearestLongDouble(DecimalValue(text));
  EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0) << text;
  EXPECT_EQ(rounded, expected) << text;
  EXPECT_EQ(std::signbit(rounded), std::signbit(expected)) << text;
}

TEST(NearestLongDoubleTest, RoundsOnceAsADecimalReaderDoes) {
  for (const char* text :
       {"0", "1", "-1", "0.1", "-0.3", "7", "123456789012345678901234567890",
        // 2^64 + 1 and 2^64 + 3: halfway cases, to the even neighbour (2^64, 2^64 + 4).
        "18446744073709551617", "18446744073709551619",
        // 2^63 + 0.5: halfway below 2^64, to even.
        "9223372036854775808.5", "9223372036854775809.5",
        // The largest finite value and beyond: 1.18973149535723176502E+4932.
        "1.18973149535723176502E4932", "1.1897314953572317651E4932", "-2E4932", "1E5000",
        // The normal range's edge 3.36210314311209350626E-4932 and the subnormals below it,
        // the least 3.6451995318824746025E-4951, half of it (to 0) and a little more.
        "3.36210314311209350626E-4932", "3.3621031431120935E-4932", "1E-4940", "-2.5E-4945",
        "3.6451995318824746025E-4951", "1.82259976594123730125E-4951",
        "1.8225997659412373013E-4951", "1E-4960", "-1E-5000"}) {
    ExpectNearestOf(text);
  }
}

TEST(NearestLongDoubleTest, AgreesWithTheDecimalReaderOverTheWholeRange) {
  std::mt19937_64 random(17);
  std::uniform_int_distribution<int> length(1, 40);
  std::uniform_int_distribution<int> digit(0, 9);
  std::uniform_int_distribution<int> exponent(-4990, 4960);
  for (int k = 0; k < 3000; ++k) {
    std::string text = k % 2 == 0 ? "" : "-";
    text += static_cast<char>('1' + digit(random) % 9);
    for (int d = length(random); d > 0; --d) text += static_cast<char>('0' + digit(random));
    text += "E" + std::to_string(k % 4 == 0 ? exponent(random) / 100 : exponent(random));
    ExpectNearestOf(text);
  }
}

// Within the 80-bit range the listing's forms written from a rational's leading digits are those
// of its 80-bit value (general form; fixed form from 2^120 up, where it takes the exponent form),
// so that a value beyond the range is written by the same rules.
TEST(LeadingDecimalTest, WritesAsTheListingWritesThe80BitValue) {
  std::mt19937_64 random(29);
  std::uniform_int_distribution<int> length(1, 30);
  std::uniform_int_distribution<int> digit(0, 9);
  std::uniform_int_distribution<int> exponent(-4900, 4900);
  std::vector<std::string> texts{"1",
                                 "-1",
                                 "2.5",
                                 "0.0001",
                                 "1E-5",
                                 "1E15",
                                 "999999999999999.5",
                                 "9.999999999999995E20",
                                 "-1.5E36",
                                 "1.18973149535723176502E4932"};
  for (int k = 0; k < 2000; ++k) {
    std::string text = k % 2 == 0 ? "" : "-";
    text += static_cast<char>('1' + digit(random) % 9);
    for (int d = length(random); d > 0; --d) text += static_cast<char>('0' + digit(random));
    text += "E" + std::to_string(k % 3 == 0 ? exponent(random) / 100 : exponent(random));
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    // The rational of the 80-bit value itself, so that both start from the same number.
    const long double real = std::strtold(text.c_str(), nullptr);
    int power = 0;
    const long double fraction = std::frexp(std::fabs(real), &power);
    mpq_class exact{mpz_class(static_cast<unsigned long>(std::ldexp(fraction, 64)))};
    power -= 64;
    if (power >= 0) {
      mpq_mul_2exp(exact.get_mpq_t(), exact.get_mpq_t(), static_cast<unsigned long>(power));
    } else {
      mpq_div_2exp(exact.get_mpq_t(), exact.get_mpq_t(), static_cast<unsigned long>(-power));
    }
    if (real < 0) exact = -exact;
    const TDecimalLeading leading = LeadingDecimal(exact);
    EXPECT_EQ(FormatGeneral(leading, ","), FormatGeneral(real, ",")) << text;
    if (std::fabs(real) >= std::ldexp(1.0L, 120)) {
      for (const int width : {10, 12, 30}) {
        std::string fixed;
        AppendFixed(fixed, leading, width);
        EXPECT_EQ(fixed, FormatFixed(real, width, 3)) << text << " in " << width;
      }
    }
  }
}

// Beyond the 80-bit range: the digits of the exact value, the exponent with as many digits as it
// needs, never an infinity; ties of the 18 digits to even.
TEST(LeadingDecimalTest, WritesValuesBeyondThe80BitRange) {
  struct TCase {
    const char* value;
    const char* general;
    const char* fixed;  // width 10
  };
  for (const TCase& c : std::initializer_list<TCase>{
           {"1E99999", "1E99999", " 1.0E+99999"},
           {"-25E99999", "-2.5E100000", "-2.5E+100000"},
           {"1/3E99999", "3.33333333333333E99998", " 3.3E+99998"},
           {"2E4932", "2E4932", " 2.0E+4932"},
           {"123456789012345685E5000", "1.23456789012346E5017", " 1.2E+5017"},
           {"1000000000000000005E5000", "1E5018", " 1.0E+5018"},
           {"999999999999999999.5E5000", "1E5018", " 1.0E+5018"}}) {
    std::string text = c.value;
    mpq_class value;
    const std::size_t e = text.find('E');
    const long exponent = std::stol(text.substr(e + 1));
    mpz_class scale;
    mpz_ui_pow_ui(scale.get_mpz_t(), 10,
                  static_cast<unsigned long>(exponent < 0 ? -exponent : exponent));
    const std::string mantissa = text.substr(0, e);
    value = mantissa.find('/') != std::string::npos || mantissa.find('.') == std::string::npos
                ? mpq_class(mantissa)
                : DecimalValue(mantissa);
    value.canonicalize();
    value = exponent < 0 ? mpq_class(value / scale) : mpq_class(value * scale);
    const TExactValue exact = ExactValue(value);
    EXPECT_TRUE(std::isinf(exact.value)) << c.value;
    EXPECT_EQ(FormatGeneral(exact.decimal, "."), c.general) << c.value;
    std::string fixed;
    AppendFixed(fixed, exact.decimal, 10);
    EXPECT_EQ(fixed, c.fixed) << c.value;
  }
  // Within the range the digits are left empty.
  EXPECT_EQ(ExactValue(mpq_class(1, 3)).decimal.digits, 0u);
}

TExactRequest RequestFor(const std::string& path, TRunOutcome outcome,
                         std::vector<int> columns = {}) {
  TExactRequest request;
  request.path = path;
  request.floatOutcome = outcome;
  request.columns = std::move(columns);
  return request;
}

std::vector<std::string> Texts(const std::vector<TExactValue>& values) {
  std::vector<std::string> texts;
  for (const TExactValue& value : values) texts.push_back(value.text);
  return texts;
}

// Each value's real is the one nearest its text.
void ExpectRealsMatchTexts(const TExactReply& reply) {
  for (const auto* values : {&reply.x, &reply.y, &reply.ray}) {
    for (const TExactValue& value : *values) {
      EXPECT_EQ(value.value, NearestLongDouble(mpq_class(value.text))) << value.text;
    }
  }
}

TEST(ExactEntryPointTest, AnswersFromTheFloatBasisWithEveryValueInBothForms) {
  const TTempDir dir;
  // min x1 + x2 with x1 + 2 x2 - x3 = 4 and 2 x1 + x2 - x4 = 3: the corner (2/3, 5/3).
  WriteBytes(dir.File("fraction.txt"), "2 4\n1 2 -1 0 4\n2 1 0 -1 3\n1 1 0 0\n");

  const TExactReply reply =
      SolveExactly(RequestFor(dir.File("fraction.txt"), TRunOutcome::Optimal, {2, 1}));

  ASSERT_TRUE(reply.readable);
  EXPECT_EQ(reply.errorText, "");
  EXPECT_EQ(reply.outcome, TRunOutcome::Optimal);
  EXPECT_TRUE(reply.proven);
  EXPECT_TRUE(reply.fromFloatBasis);
  EXPECT_EQ(reply.exchanges, 0);
  EXPECT_EQ(reply.objective.text, "7/3");
  EXPECT_EQ(reply.objective.value, 7.0L / 3.0L);
  EXPECT_EQ(Texts(reply.x), (std::vector<std::string>{"2/3", "5/3", "0", "0"}));
  EXPECT_EQ(Texts(reply.y), (std::vector<std::string>{"1/3", "1/3"}));
  ExpectRealsMatchTexts(reply);

  // The same problem handed over in standard form, without its file.
  const TExactProblem problem = ReadExactProblem(dir.File("fraction.txt"));
  const TExactReply direct = SolveExactly(problem, RequestFor("", TRunOutcome::Optimal, {2, 1}));
  EXPECT_EQ(direct.objective.text, reply.objective.text);
  EXPECT_EQ(Texts(direct.x), Texts(reply.x));
  EXPECT_EQ(Texts(direct.y), Texts(reply.y));
  EXPECT_EQ(direct.proven, reply.proven);
}

// An unbounded answer carries the point of the region from which its ray goes; an answer that
// refutes the float outcome is not proven.
TEST(ExactEntryPointTest, UnboundedAnswerCarriesItsPointAndRefutesAnotherOutcome) {
  const TTempDir dir;
  // min -x1 with x1 - x2 = 1: from (1, 0) along (1, 1).
  WriteBytes(dir.File("unbounded.txt"), "1 2\n1 -1 1\n-1 0\n");

  const TExactReply reply =
      SolveExactly(RequestFor(dir.File("unbounded.txt"), TRunOutcome::Unbounded, {1}));
  ASSERT_EQ(reply.outcome, TRunOutcome::Unbounded);
  EXPECT_TRUE(reply.proven);
  EXPECT_EQ(Texts(reply.x), (std::vector<std::string>{"1", "0"}));
  EXPECT_EQ(Texts(reply.ray), (std::vector<std::string>{"1", "1"}));
  ExpectRealsMatchTexts(reply);

  const TExactReply refuted =
      SolveExactly(RequestFor(dir.File("unbounded.txt"), TRunOutcome::Optimal, {1}));
  EXPECT_EQ(refuted.outcome, TRunOutcome::Unbounded);
  EXPECT_FALSE(refuted.proven);
}

// A file that does not read: no reply when the float run ended in that same error; an error
// of its own kind when only the exact reading fails, or the float run had read the file.
TEST(ExactEntryPointTest, ReadingErrorsAndTheirKinds) {
  const TTempDir dir;
  WriteBytes(dir.File("malformed.txt"), "1 1\n1 x\n1\n");
  WriteBytes(dir.File("tiny.txt"), "1 1\n1E-200000 1\n1\n");

  EXPECT_FALSE(SolveExactly(RequestFor(dir.File("missing.txt"), TRunOutcome::Error)).readable);
  EXPECT_FALSE(SolveExactly(RequestFor(dir.File("malformed.txt"), TRunOutcome::Error)).readable);

  struct Case {
    std::string file;
    TRunOutcome floatOutcome;
    const char* text;
    const char* kind;
  };
  for (const Case& row :
       {Case{"tiny.txt", TRunOutcome::Error,
             "Eine Zahl liegt außerhalb des Bereichs der exakten Rechnung.", "exact_range"},
        Case{"missing.txt", TRunOutcome::Optimal, "Datei nicht gefunden.", "missing_file"},
        Case{"malformed.txt", TRunOutcome::Optimal, "Ungültige numerische Eingabe.", "format"}}) {
    const TExactReply reply = SolveExactly(RequestFor(dir.File(row.file), row.floatOutcome));
    EXPECT_TRUE(reply.readable) << row.file;
    EXPECT_EQ(reply.errorText, row.text) << row.file;
    EXPECT_EQ(reply.errorKind, row.kind) << row.file;
    EXPECT_EQ(reply.outcome, TRunOutcome::Error) << row.file;
  }
}

}  // namespace
