// The exact reading of the problem file: the same tokens as the run's reader, the values as
// written.
#include "exact/exact_problem.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace {

TExactProblem ReadText(const std::string& text) {
  const TTempDir dir;
  WriteBytes(dir.File("p.txt"), text);
  return ReadExactProblem(dir.File("p.txt"));
}

// All numbers of a problem in file order: A and b row by row, then c.
std::vector<std::string> Numbers(const TExactProblem& p) {
  std::vector<std::string> texts;
  for (std::size_t i = 0; i < p.b.size(); ++i) {
    for (const mpq_class& a : p.A[i]) texts.push_back(a.get_str());
    texts.push_back(p.b[i].get_str());
  }
  for (const mpq_class& cost : p.c) texts.push_back(cost.get_str());
  return texts;
}

struct ReadCase {
  const char* name;
  std::string text;
  int m;
  int n;
  std::vector<std::string> numbers;
};

void PrintTo(const ReadCase& row, std::ostream* os) { *os << row.name; }

class ExactReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ExactReadTest, ReadsTheValuesAsWritten) {
  const ReadCase& row = GetParam();
  const TExactProblem p = ReadText(row.text);
  EXPECT_EQ(p.m, row.m);
  EXPECT_EQ(p.n, row.n);
  EXPECT_EQ(Numbers(p), row.numbers);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ExactReadTest,
    ::testing::Values(
        ReadCase{"forms",
                 "1 4 words\n0.1 2.5E-1 .5 5. -0.75e+2 remark\n1e3 -0 . e3\n",
                 1,
                 4,
                 {"1/10", "1/4", "1/2", "5", "-75", "1000", "0", "0", "0"}},
        ReadCase{"hex_counts_and_crlf",
                 "$1 0x2\r\n1 2\r\n3\r\n4 5\r\n",
                 1,
                 2,
                 {"1", "2", "3", "4", "5"}},
        // The row's rest of line is skipped after b wherever b stands.
        ReadCase{"row_over_two_lines", "1 2\n1\n2 3 9 9\n4 5\n", 1, 2, {"1", "2", "3", "4", "5"}},
        ReadCase{"ctrl_z_ends_the_file", "1 2\n1 2 3\n4\x1a 5\n", 1, 2, {"1", "2", "3", "4", "0"}},
        ReadCase{"short_file", "2 1\n", 2, 1, {"0", "0", "0", "0", "0"}},
        ReadCase{"empty_file", "", 0, 0, {}},
        // 70 digits are one token, and so is a 40-character count.
        ReadCase{"long_token",
                 "0 " + std::string(39, '0') +
                     "2\n"
                     "1000000000000000000000000000000000000000000000000000000000000000123456\n"
                     "0." +
                     std::string(66, '0') + "25e2\n",
                 0,
                 2,
                 {"1000000000000000000000000000000000000000000000000000000000000000123456",
                  "1/4" + std::string(64, '0')}},
        ReadCase{"tiny_but_exact", "0 1\n1e-400\n", 0, 1, {"1/1" + std::string(400, '0')}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ExactReadErrorTest, RefusesWhatTheRunsReaderRefuses) {
  for (const char* text :
       {"1 1\n1,5 2\n1\n", "1 1\n1e 2\n1\n", "1 1\n1e5000 1\n1\n", "1 1\n- 1\n1\n",
        "1 1\n1.2.3 1\n1\n", "1x 1\n", "$FFFFFFFFF 1\n",
        // Long tokens, whole: the fault at the end, a value beyond the range.
        "0 1\n1111111111111111111111111111111111111111111111111111111111111111,5\n",
        "0 1\n0.0000000000000000000000000000000000000000000000000000000000000001e5000\n"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW_MSG(ReadText(text), EInOutError, "Ungültige numerische Eingabe");
  }
  EXPECT_THROW(ReadText("51 10\n"), ECapacityError);
  EXPECT_THROW(ReadText("50 51\n"), ECapacityError);
  EXPECT_THROW(ReadText("$FFFFFFFF 1\n"), ECapacityError);
  EXPECT_THROW(ReadText("1 1\n1e-200000 1\n1\n"), EExactReadError);
  const TTempDir dir;
  EXPECT_THROW_MSG(ReadExactProblem(dir.File("missing.txt")), EInOutError, "Datei nicht gefunden");
}

}  // namespace
