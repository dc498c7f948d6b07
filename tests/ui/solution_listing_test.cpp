#include "io/solution_listing.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/locale_settings.h"
#include "tests/support/test_support.h"

namespace {

// Restores the decimal separator a test changes.
class TSeparatorGuard {
 public:
  explicit TSeparatorGuard(std::string separator) : saved_(DecimalSeparator()) {
    SetDecimalSeparator(std::move(separator));
  }
  ~TSeparatorGuard() { SetDecimalSeparator(saved_); }
  TSeparatorGuard(const TSeparatorGuard&) = delete;
  TSeparatorGuard& operator=(const TSeparatorGuard&) = delete;

 private:
  std::string saved_;
};

struct ListingCase {
  const char* name;
  std::vector<int> basis;  // live part of basisList; every later entry is 0
  std::vector<TReal> xB;
  std::vector<int> nonbasis;  // live part of nonbasisList
  int n;
  const char* separator;
  std::vector<std::string> lines;
};

void PrintTo(const ListingCase& row, std::ostream* os) { *os << row.name; }

class ListSolutionTest : public ::testing::TestWithParam<ListingCase> {};

TEST_P(ListSolutionTest, ListsBasicByIndexThenNonbasicAtZero) {
  const ListingCase& row = GetParam();
  TIndexList basisList;
  TIndexList nonbasisList;
  TRowVector xB;
  for (std::size_t k = 0; k < row.basis.size(); ++k) {
    basisList(static_cast<int>(k) + 1) = static_cast<std::uint8_t>(row.basis[k]);
    xB(static_cast<int>(k) + 1) = row.xB[k];
  }
  for (std::size_t k = 0; k < row.nonbasis.size(); ++k) {
    nonbasisList(static_cast<int>(k) + 1) = static_cast<std::uint8_t>(row.nonbasis[k]);
  }
  const TSeparatorGuard separator(row.separator);
  TFakePanel panel;
  panel.AddLine("Dieser wird erreicht bei folgendem Lösungsvektor:");
  std::vector<std::string> expected = panel.lines;
  expected.insert(expected.end(), row.lines.begin(), row.lines.end());

  ListSolution(basisList, nonbasisList, xB, static_cast<TCount>(row.n), panel);

  EXPECT_EQ(panel.lines, expected);
}

// The variables 1..n except `a` and `b`, in increasing order.
std::vector<int> AllBut(int n, int a, int b) {
  std::vector<int> values;
  for (int k = 1; k <= n; ++k) {
    if (k != a && k != b) values.push_back(k);
  }
  return values;
}

// `head`, then a line "  x[i] =  0" for each i of `zeros`.
std::vector<std::string> WithZeroLines(std::vector<std::string> head,
                                       const std::vector<int>& zeros) {
  for (const int k : zeros) head.push_back("  x[" + std::to_string(k) + "] =  0");
  return head;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ListSolutionTest,
    ::testing::Values(
        // The basis list is in row order 3, 1; the listing is in index order 1, 3.
        ListingCase{"basis_out_of_index_order",
                    {3, 1},
                    {2.5L, 4.0L},
                    {4, 2},
                    4,
                    ".",
                    {"  x[1] =  4", "  x[3] =  2.5", "  x[2] =  0", "  x[4] =  0"}},
        ListingCase{"comma_separator",
                    {3, 1},
                    {2.5L, 4.0L},
                    {4, 2},
                    4,
                    ",",
                    {"  x[1] =  4", "  x[3] =  2,5", "  x[2] =  0", "  x[4] =  0"}},
        ListingCase{"every_variable_basic",
                    {2, 3, 1},
                    {1.0L, 2.0L, 3.0L},
                    {},
                    3,
                    ".",
                    {"  x[1] =  3", "  x[2] =  1", "  x[3] =  2"}},
        // A degenerate basic variable stays among the basic lines; a rounding remnant is
        // printed as computed, not cleaned to zero.
        ListingCase{"degenerate_and_remnant",
                    {2, 1},
                    {0.0L, -3E-17L},
                    {3},
                    3,
                    ".",
                    {"  x[1] =  -3E-17", "  x[2] =  0", "  x[3] =  0"}},
        ListingCase{"exponent_form_and_thirds",
                    {1, 2, 3},
                    {1E15L, 0.00001L, 1.0L / 3.0L},
                    {},
                    3,
                    ".",
                    {"  x[1] =  1E15", "  x[2] =  1E-5", "  x[3] =  0.333333333333333"}},
        // Phase 1 dropped an equation: one basic variable fewer, still n lines.
        ListingCase{"after_a_dropped_equation",
                    {4, 2},
                    {1.5L, 7.0L},
                    {1, 3, 5},
                    5,
                    ".",
                    {"  x[2] =  7", "  x[4] =  1.5", "  x[1] =  0", "  x[3] =  0", "  x[5] =  0"}},
        // Two- and three-digit indices in full; the last basic variable is column 100.
        ListingCase{"indices_up_to_100",
                    {100, 10},
                    {2.0L, 1.0L},
                    AllBut(100, 10, 100),
                    100,
                    ".",
                    WithZeroLines({"  x[10] =  1", "  x[100] =  2"}, AllBut(100, 10, 100))}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
