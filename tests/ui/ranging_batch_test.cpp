// simplex-batch --ranging as a program: the exact sensitivity analysis in the JSON report,
// through the exact module.
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace {

using TJson = nlohmann::ordered_json;

// simplex-batch with `args` (names without quotes or blanks) in `dir`: its JSON lines.
std::vector<TJson> RunJson(const TTempDir& dir, const std::string& args, int& exitCode) {
  const std::string command =
      "cd '" + dir.Path() + "' && LC_ALL=C '" SIMPLEX_BATCH "' " + args + " > out.json 2> err.txt";
  const int status = std::system(command.c_str());
  exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::vector<TJson> objects;
  std::istringstream lines(ReadBytes(dir.File("out.json")));
  for (std::string line; std::getline(lines, line);) objects.push_back(TJson::parse(line));
  return objects;
}

// The ranges of two hand-worked problems (tests/exact/ranging_test.cpp has the working), and
// none for an empty region or without --ranging.
TEST(BatchRangingTest, ReportsTheExactRangesOfAnOptimum) {
  const TTempDir dir;
  // min x1 + x2 with x1 + 2 x2 >= 4, 2 x1 + x2 >= 3: the corner (2/3, 5/3).
  WriteBytes(dir.File("fractions.txt"), "2 4\n1 2 -1 0 4\n2 1 0 -1 3\n1 1 0 0\n");
  // max x1 + x2 with x1 <= 1, x2 <= 1, x1 + x2 <= 2: three constraints through (1, 1).
  WriteBytes(dir.File("corner.txt"), "3 5\n1 0 1 0 0 1\n0 1 0 1 0 1\n1 1 0 0 1 2\n-1 -1 0 0 0\n");
  WriteBytes(dir.File("empty.txt"), "2 1\n1 1\n-1 1\n0\n");

  int exitCode = -1;
  const std::vector<TJson> objects =
      RunJson(dir, "--json --ranging fractions.txt corner.txt empty.txt", exitCode);

  EXPECT_EQ(exitCode, 0) << ReadBytes(dir.File("err.txt"));
  ASSERT_EQ(objects.size(), 3u);
  const TJson& fractions = objects[0];
  ASSERT_TRUE(fractions.contains("ranging"));
  EXPECT_EQ(fractions["exact"]["objective"], "7/3");
  const TJson& ranging = fractions["ranging"];
  EXPECT_EQ(ranging["degenerate"], false);
  ASSERT_EQ(ranging["costs"].size(), 4u);
  EXPECT_EQ(ranging["costs"][0], TJson::parse(R"({"variable": 1, "basic": true, "lower": "1/2",
      "upper": "2", "objective_lower": "2", "objective_upper": "3", "entering_lower": 4,
      "entering_upper": 3})"));
  EXPECT_EQ(ranging["costs"][2], TJson::parse(R"({"variable": 3, "basic": false,
      "lower": "-1/3", "upper": null, "objective_lower": "7/3", "objective_upper": null,
      "entering_lower": 3, "entering_upper": null})"));
  ASSERT_EQ(ranging["rhs"].size(), 2u);
  EXPECT_EQ(ranging["rhs"][0], TJson::parse(R"({"equation": 1, "lower": "3/2", "upper": "6",
      "objective_lower": "3/2", "objective_upper": "3", "leaving_lower": 2, "leaving_upper": 1,
      "dual": "1/3", "degenerate": false, "dual_down": "1/3", "dual_up": "1/3"})"));

  // Degenerate: b3 may rise freely (x5 takes it up) but not fall without x5 leaving at once;
  // falling, the optimum changes at the rate -1, rising at 0.
  const TJson& corner = objects[1]["ranging"];
  EXPECT_EQ(corner["degenerate"], true);
  const TJson& b3 = corner["rhs"][2];
  EXPECT_EQ(b3["lower"], "2");
  EXPECT_EQ(b3["upper"], nullptr);
  EXPECT_EQ(b3["degenerate"], true);
  EXPECT_EQ(b3["dual_down"], "-1");
  EXPECT_EQ(b3["dual_up"], "0");

  EXPECT_EQ(objects[2]["status"], "infeasible");
  EXPECT_FALSE(objects[2].contains("ranging"));

  // --exact alone asks for no analysis.
  const std::vector<TJson> plain = RunJson(dir, "--json --exact fractions.txt", exitCode);
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_FALSE(plain[0].contains("ranging"));
  EXPECT_EQ(plain[0]["exact"], fractions["exact"]);
}

}  // namespace
