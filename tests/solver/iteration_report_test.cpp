// The iteration report: blocks of six columns, field widths, dash and asterisk lines.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/number_format.h"
#include "platform/text_file.h"
#include "solver/simplex_solver.h"
#include "tests/support/test_support.h"

namespace {

std::string Report(TCount m, TCount K, const TIndexList& basisList, const TRowVector& xB,
                   const TIndexList& nonbasisList, const TColVector& d, TReal z) {
  // The temporary directory has to outlive the read: the returned string is built before dir is
  // destroyed. The inner block ends the writer's life first, so the file is closed when its bytes
  // are fetched.
  TTempDir dir;
  {
    TTextFileWriter log(dir.File("report.out"));
    WriteIterationReport(log, m, K, basisList, xB, nonbasisList, d, z);
    log.Close();
  }
  return ReadBytes(dir.File("report.out"));
}

TEST(WriteIterationReportTest, WritesTheGoldenLayout) {
  // Seven basic columns (a full block and one of one column), negative and negative-zero
  // values, a value wider than its field, and a negative objective value.
  TIndexList basisList;
  TRowVector xB;
  // Column numbers and values are matched by position, not by column: position 7 holds column 100
  // with the value 9.9996. The plain arrays count from 0, the solver's lists from 1, hence p - 1
  // below.
  const int basis[] = {9, 10, 11, 12, 13, 14, 100};
  const TReal values[] = {4, 6, -0.0001L, -0.0L, 123456789.5L, 0.5L, 9.9996L};
  for (int p = 1; p <= 7; ++p) {
    basisList(p) = static_cast<std::uint8_t>(basis[p - 1]);
    xB(p) = values[p - 1];
  }
  TIndexList nonbasisList;
  TColVector d;
  const TReal reduced[] = {-1, 0.25, 0};
  for (int k = 1; k <= 3; ++k) {
    nonbasisList(k) = static_cast<std::uint8_t>(k);
    d(k) = reduced[k - 1];
  }
  const std::string report = Report(7, 3, basisList, xB, nonbasisList, d, -3.5L);
  EXPECT_TRUE(MatchesGolden("solver/report_layout.out", report));
}

// The entries of basisBlocks add up to m and those of nonbasisBlocks to K, each at most 6; K = 97
// gives sixteen blocks of 6 and one of 1. An empty list still expects the section's heading, with
// no block after it.
struct BlockCase {
  const char* name;
  int m;
  int K;
  std::vector<int> basisBlocks;     // columns in each basis block
  std::vector<int> nonbasisBlocks;  // columns in each nonbasis block
};
void PrintTo(const BlockCase& row, std::ostream* os) { *os << row.name; }

class ReportBlocksTest : public ::testing::TestWithParam<BlockCase> {};

TEST_P(ReportBlocksTest, SplitsSectionsIntoBlocksOfSix) {
  const BlockCase& row = GetParam();
  TIndexList basisList;
  TRowVector xB;
  for (int p = 1; p <= row.m; ++p) basisList(p) = static_cast<std::uint8_t>(p);
  TIndexList nonbasisList;
  TColVector d;
  // Nonbasic columns are numbered on from the basic ones, so m = 3, K = 97 covers columns 4 to
  // 100. xB and d stay as constructed, since only the label and width of their lines are checked.
  for (int k = 1; k <= row.K; ++k) nonbasisList(k) = static_cast<std::uint8_t>(row.m + k);
  const std::vector<std::string> lines =
      Lines(Report(static_cast<TCount>(row.m), static_cast<TCount>(row.K), basisList, xB,
                   nonbasisList, d, 0),
            "\r\n");

  // Index of the next unread line, shared by both sections and the tail, so the calls must follow
  // the order of the report.
  std::size_t at = 0;
  auto expectSection = [&](const char* heading, const char* label, const std::vector<int>& blocks,
                           int firstColumn) {
    // A failed ASSERT leaves only the lambda, not the test. The bounds checks keep at within
    // lines.size(), so the tail's iterator range stays valid even then.
    ASSERT_LT(at, lines.size());
    EXPECT_EQ(lines[at++], heading);
    int column = firstColumn;
    for (const int j : blocks) {
      ASSERT_LE(at + 3, lines.size());
      std::string numbers = "Nr. :";
      // column runs on across blocks: with m = 7 the second block starts at 7.
      for (int k = 0; k < j; ++k) numbers += FormatInt(column++, 12) + " ";
      EXPECT_EQ(lines[at++], numbers);
      EXPECT_EQ(lines[at].substr(0, 5), label);
      EXPECT_EQ(lines[at++].size(), 5u + 13u * static_cast<unsigned>(j));
      EXPECT_EQ(lines[at++], "----" + std::string(13u * static_cast<unsigned>(j), '-'));
    }
  };
  expectSection("Basis/Werte :", "Wert:", row.basisBlocks, 1);
  expectSection("Nichtbasis/reduzierte Kosten :", "redK:", row.nonbasisBlocks, row.m + 1);
  const std::vector<std::string> tail = {"", "Zielfunktionswert :       0.00", std::string(82, '*'),
                                         ""};
  // Comparing everything that is left also catches surplus lines.
  EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<long>(at), lines.end()), tail);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ReportBlocksTest,
    ::testing::Values(
        BlockCase{"m6_K1", 6, 1, {6}, {1}}, BlockCase{"m7_K0", 7, 0, {6, 1}, {}},
        BlockCase{"m0_K2", 0, 2, {}, {2}},
        BlockCase{"m3_K97", 3, 97, {3}, {6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 1}}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
