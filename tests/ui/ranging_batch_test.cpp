// simplex-batch --ranging as a program: the exact sensitivity analysis in the JSON report,
// through the exact module.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace {

using TJson = nlohmann::ordered_json;

// simplex-batch with `args` (a shell's words) in `dir`: its JSON lines.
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

// The ranges of two hand-worked problems (tests/exact/ranging_test.cpp has the working), none
// for an empty region; the same with --json alone, without the exact answer.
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

  // Every JSON report holds the analysis of an optimum; the exact answer only when asked for.
  const std::vector<TJson> exact = RunJson(dir, "--json --exact fractions.txt", exitCode);
  ASSERT_EQ(exact.size(), 1u);
  EXPECT_EQ(exact[0]["exact"], fractions["exact"]);
  EXPECT_EQ(exact[0]["ranging"], fractions["ranging"]);
  const std::vector<TJson> plain =
      RunJson(dir, "--json fractions.txt corner.txt empty.txt", exitCode);
  EXPECT_EQ(exitCode, 0) << ReadBytes(dir.File("err.txt"));
  ASSERT_EQ(plain.size(), 3u);
  EXPECT_FALSE(plain[0].contains("exact"));
  EXPECT_EQ(plain[0]["ranging"], fractions["ranging"]);
  EXPECT_EQ(plain[1]["ranging"], objects[1]["ranging"]);
  EXPECT_FALSE(plain[2].contains("ranging"));
}

// The tags of `html` nest properly (void elements and "/>" aside); an empty text when they do,
// else where they first do not.
std::string NestingFault(const std::string& html) {
  std::vector<std::string> open;
  for (std::size_t at = html.find('<'); at != std::string::npos; at = html.find('<', at + 1)) {
    if (html.compare(at, 2, "<!") == 0) continue;
    const std::size_t end = html.find('>', at);
    if (end == std::string::npos) return "unclosed tag at " + std::to_string(at);
    const bool closing = html[at + 1] == '/';
    const std::size_t nameStart = at + (closing ? 2 : 1);
    const std::size_t nameEnd = html.find_first_of(" >/", nameStart);
    const std::string name = html.substr(nameStart, nameEnd - nameStart);
    if (closing) {
      if (open.empty() || open.back() != name) return "</" + name + "> at " + std::to_string(at);
      open.pop_back();
    } else if (html[end - 1] != '/' && name != "meta" && name != "br") {
      open.push_back(name);
    }
  }
  return open.empty() ? "" : "<" + open.back() + "> left open";
}

// --report: one page per file, named after it, with the problem, the exact answer and its
// ranges in fractions, the picture, and the file's name escaped.
TEST(BatchReportTest, WritesAnEscapedSelfContainedPagePerFile) {
  const TTempDir dir;
  WriteBytes(dir.File("a&b<c>.txt"), "2 4\n1 2 -1 0 4\n2 1 0 -1 3\n1 1 0 0\n");
  WriteBytes(dir.File("empty.txt"), "2 1\n1 1\n-1 1\n0\n");
  // The first problem with b a tenth: ticks below 1.
  WriteBytes(dir.File("klein.txt"), "2 4\n1 2 -1 0 0.4\n2 1 0 -1 0.3\n1 1 0 0\n");
  // 13 equations x(i) + s(i) = 1/3, min -x1 - ... - x13: beyond 12 equations the tableau is
  // in decimals, and with n - m = 13 there is no picture.
  std::string wide = "13 26\n";
  for (int i = 0; i < 13; ++i) {
    for (int j = 0; j < 26; ++j) wide += j == i || j == i + 13 ? "3 " : "0 ";
    wide += "1\n";
  }
  for (int j = 0; j < 26; ++j) wide += j < 13 ? "-1 " : "0 ";
  WriteBytes(dir.File("wide.txt"), wide + "\n");
  std::filesystem::create_directory(dir.File("pages"));

  int exitCode = -1;
  RunJson(dir, "--json --report pages 'a&b<c>.txt' empty.txt wide.txt klein.txt", exitCode);

  EXPECT_EQ(exitCode, 0) << ReadBytes(dir.File("err.txt"));
  const std::string page = ReadBytes(dir.File("pages/a&b<c>.txt.html"));
  EXPECT_EQ(page.rfind("<!DOCTYPE html>\n<html lang=\"de\">", 0), 0u);
  EXPECT_EQ(NestingFault(page), "");
  EXPECT_NE(page.find("Bericht zu a&amp;b&lt;c&gt;.txt</h1>"), std::string::npos);
  EXPECT_EQ(page.find("a&b"), std::string::npos);
  for (const char* forbidden : {"<script", "src=", "href=", "url("}) {
    EXPECT_EQ(page.find(forbidden), std::string::npos) << forbidden;
  }
  // The formula, the optimum, the certificate's sum, a cost range and the tableau's entries.
  for (const char* part : {"x<sub>1</sub> + 2\u00b7x<sub>2</sub> \u2212 x<sub>3</sub> = 4",
                           "z = <b>7/3</b>", "b\u00b7y = 4\u00b7(1/3) + 3\u00b7(1/3) = 7/3",
                           "<td class=\"l\">c<sub>1</sub></td><td>1</td><td>ja</td>"
                           "<td>1/2</td><td>2</td><td>2</td><td>3</td>",
                           "<td>\u22122/3</td>", "<svg", "Optimum</text>", "<h2>Verlauf</h2>",
                           // The axes' ticks at round values: in steps of 2 and 1.
                           "\">6</text>", "\">8</text>", "\">5</text>"}) {
    EXPECT_NE(page.find(part), std::string::npos) << part;
  }
  EXPECT_EQ(page.find("\">1,6</text>"), std::string::npos);
  // Below 1 in steps of 0,2 and 0,1, with the decimal comma.
  const std::string small = ReadBytes(dir.File("pages/klein.txt.html"));
  for (const char* part : {"\">0,2</text>", "\">0,8</text>", "\">0,1</text>", "\">0,5</text>"}) {
    EXPECT_NE(small.find(part), std::string::npos) << part;
  }
  EXPECT_EQ(small.find("\">0.2</text>"), std::string::npos);
  // The path is the run log's.
  const std::string log = ReadBytes(dir.File("a&b<c>.txt.out"));
  ASSERT_NE(log.find("Tausche"), std::string::npos);
  EXPECT_NE(page.find("<pre>" + log + "</pre>"), std::string::npos);
  const std::string empty = ReadBytes(dir.File("pages/empty.txt.html"));
  EXPECT_EQ(NestingFault(empty), "");
  EXPECT_NE(empty.find("Der zulässige Bereich ist <b>leer</b>"), std::string::npos);
  EXPECT_EQ(empty.find("Sensitivitätsanalyse"), std::string::npos);
  const std::string widePage = ReadBytes(dir.File("pages/wide.txt.html"));
  EXPECT_EQ(NestingFault(widePage), "");
  EXPECT_NE(widePage.find("z = <b>\u221213/3</b>"), std::string::npos);
  EXPECT_NE(widePage.find("in Dezimalzahlen"), std::string::npos);
  EXPECT_NE(widePage.find("<td>0,333333333333333</td>"), std::string::npos);
  EXPECT_EQ(widePage.find("<svg"), std::string::npos);
}

// Occurrences of `part` in `text`.
std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// The path: a section per iteration of the run log, each with its tableau in fractions (worked
// by hand for the first two), the pivot element marked once per exchange; a problem too large
// for fractions gets its ratio tests in decimals and a page of bounded size.
TEST(BatchReportTest, ShowsEveryIterationWithItsExactTableau) {
  const TTempDir dir;
  WriteBytes(dir.File("fractions.txt"), "2 4\n1 2 -1 0 4\n2 1 0 -1 3\n1 1 0 0\n");
  // 33 equations, 67 variables, dense: x = (1, ..., 1) is feasible, the costs mixed.
  std::string large = "33 67\n";
  unsigned seed = 7;
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) % 10);
  };
  for (int i = 0; i < 33; ++i) {
    int sum = 0;
    for (int j = 0; j < 67; ++j) {
      const int a = next();
      sum += a;
      large += std::to_string(a) + " ";
    }
    large += std::to_string(sum) + "\n";
  }
  for (int j = 0; j < 67; ++j) large += std::to_string(next() * 2 - 8) + " ";
  WriteBytes(dir.File("large.txt"), large + "\n");
  // min -x1 - x2 with x1 - x2 <= 1, -2 x1 + x2 <= 2: unbounded along (1, 2).
  WriteBytes(dir.File("ray.txt"), "2 4\n1 -1 1 0 1\n-2 1 0 1 2\n-1 -1 0 0\n");
  // x1 + x2 <= 1 and x1 + x2 >= 3: the two slacks' sign conditions contradict each other.
  WriteBytes(dir.File("conflict.txt"), "2 4\n1 1 1 0 1\n-1 -1 0 1 -3\n0 0 0 0\n");
  std::filesystem::create_directory(dir.File("pages"));

  int exitCode = -1;
  RunJson(dir, "--json --report pages fractions.txt large.txt ray.txt conflict.txt", exitCode);
  EXPECT_EQ(exitCode, 0) << ReadBytes(dir.File("err.txt"));

  const std::string page = ReadBytes(dir.File("pages/fractions.txt.html"));
  const std::string log = ReadBytes(dir.File("fractions.txt.out"));
  EXPECT_EQ(NestingFault(page), "");
  ASSERT_GT(Count(log, "Basis/Werte :"), 2u);
  EXPECT_EQ(Count(page, "<section class=\"schritt\">"), Count(log, "Basis/Werte :"));
  EXPECT_EQ(Count(page, "class=\"pivot\""), Count(log, "Tausche "));
  // Phase 1's start: B = I over the artificial columns; x1 enters (the first of two -3), and
  // a2 leaves at the ratio 3/2 < 4.
  for (const char* part :
       {"<tr><td class=\"l\">a<sub>1</sub></td><td>1</td><td>2</td><td>\u22121</td><td>0</td>"
        "<td>1</td><td>0</td><td>4</td><td>4</td></tr>",
        "<tr><td class=\"l\">a<sub>2</sub></td><td class=\"pivot\">2</td><td>1</td><td>0</td>"
        "<td>\u22121</td><td>0</td><td>1</td><td>3</td><td class=\"min\">3/2</td></tr>",
        "<tr class=\"d\"><td class=\"l\">d</td><td>\u22123</td><td>\u22123</td><td>1</td>"
        "<td>1</td><td>0</td><td>0</td><td>z = 7</td>",
        // The second iteration: x2 enters at 3/2 in the row of a1, ratio 5/3 against 3.
        "<td class=\"pivot\">3/2</td><td>\u22121</td><td>1/2</td><td>1</td><td>\u22121/2</td>"
        "<td>5/2</td><td class=\"min\">5/3</td>",
        "<span>a<sub>1</sub> = 4.000</span>", "<span>x<sub>1</sub>: \u22123.000</span>"}) {
    EXPECT_NE(page.find(part), std::string::npos) << part;
  }
  // The last iteration's tableau is the final one, in the same fractions.
  const std::size_t last = page.rfind("<section class=\"schritt\">");
  ASSERT_NE(last, std::string::npos);
  EXPECT_NE(page.find("<td>\u22122/3</td>", last), std::string::npos);
  EXPECT_NE(page.find("z = 7/3", last), std::string::npos);

  const std::string largePage = ReadBytes(dir.File("pages/large.txt.html"));
  EXPECT_EQ(NestingFault(largePage), "");
  EXPECT_NE(largePage.find("zu groß, um sie zu zeigen"), std::string::npos);
  EXPECT_NE(largePage.find("<b>Quotienten (gerundet):</b> <span"), std::string::npos);
  EXPECT_EQ(largePage.find("class=\"pivot\""), std::string::npos);
  EXPECT_LT(largePage.size(), 1500000u);

  const std::string rayPage = ReadBytes(dir.File("pages/ray.txt.html"));
  EXPECT_EQ(NestingFault(rayPage), "");
  EXPECT_NE(rayPage.find("der rote Strahl zeigt"), std::string::npos);
  EXPECT_NE(rayPage.find("class=\"pfad\""), std::string::npos);
  const std::string conflictPage = ReadBytes(dir.File("pages/conflict.txt.html"));
  EXPECT_EQ(NestingFault(conflictPage), "");
  EXPECT_NE(conflictPage.find("Die Bedingungen x<sub>3</sub>, x<sub>4</sub> \u2265 0 (orange"),
            std::string::npos);
  EXPECT_EQ(conflictPage.find("class=\"bereich\""), std::string::npos);
}

// An LP file: the report shows it as written, the steps of its conversion, the standard form's
// columns by the names as written, the picture's axes by the variables and its lines by the rows
// as written, the sensitivity analysis in the names and the sense as written, and the answer as
// written.
TEST(BatchReportTest, ShowsAnLpFileAsWrittenAndAsConverted) {
  const TTempDir dir;
  WriteBytes(dir.File("written.lp"),
             "\\ Two products\nMaximize\n obj: 3 x + 2 y\nSubject To\n stock: x + y <= 4\n"
             " hours: x + 3 y <= 6\nEnd\n");
  std::filesystem::create_directory(dir.File("pages"));
  int exitCode = -1;
  RunJson(dir, "--json --report pages written.lp", exitCode);
  EXPECT_EQ(exitCode, 0) << ReadBytes(dir.File("err.txt"));
  const std::string page = ReadBytes(dir.File("pages/written.lp.html"));
  EXPECT_EQ(NestingFault(page), "");
  for (const char* part :
       {"<h2>Problem wie geschrieben (CPLEX-LP)</h2><pre>\\ Two products\nMaximize\n",
        " stock: x + y &lt;= 4\n", "<h2>Problem in Standardform</h2>",
        "<span>x<sub>3</sub> = s(stock)</span>", "Exakt: Zielfunktionswert 12\n  x = 4\n  y = 0\n",
        ">y</text>", ">hours</text>", "z = <b>\u221212</b>",
        "<h2>Sensitivitätsanalyse (exakt, wie geschrieben)</h2>",
        "<td class=\"l\">x</td><td>3</td><td>ja</td><td>2</td><td>+\u221e</td><td>8</td><td>"
        "\u2013</td><td>y</td><td>\u2013</td>",
        "<td class=\"l\">hours</td><td>obere</td><td>6</td><td>0</td><td>4</td>"}) {
    EXPECT_NE(page.find(part), std::string::npos) << part;
  }
  EXPECT_EQ(Count(page, "<section class=\"schritt\">"),
            Count(ReadBytes(dir.File("written.lp.out")), "Basis/Werte :"));
}

// A file that does not read writes no run log: an old one next to it is not this run's path.
TEST(BatchReportTest, LeavesOutAnOldRunLogOfAFileThatDoesNotRead) {
  const TTempDir dir;
  WriteBytes(dir.File("changed.txt"), "2 4\n1 1 1 0 4\n1 3 0 1 6\n-3 -2 0 0\n");
  std::filesystem::create_directory(dir.File("pages"));
  int exitCode = -1;
  RunJson(dir, "--json --report pages changed.txt", exitCode);
  ASSERT_EQ(exitCode, 0);
  ASSERT_NE(ReadBytes(dir.File("pages/changed.txt.html")).find("<h2>Verlauf</h2>"),
            std::string::npos);
  // The old run log stays, an hour older; the file no longer reads.
  std::filesystem::last_write_time(
      dir.File("changed.txt.out"),
      std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  WriteBytes(dir.File("changed.txt"), "2 4\n1 1 x\n");
  RunJson(dir, "--json --report pages changed.txt", exitCode);
  EXPECT_EQ(exitCode, 1);
  const std::string page = ReadBytes(dir.File("pages/changed.txt.html"));
  EXPECT_NE(page.find("Fehler"), std::string::npos);
  EXPECT_EQ(page.find("<h2>Verlauf</h2>"), std::string::npos);
}

}  // namespace
