// simplex-batch on problems as people write them (CPLEX LP, MPS): the run of the standard form
// between the conversion and the answer as written, the formats by extension or forced, the
// JSON's "original" (float and exact, checked against the problem as written), the readers'
// refusals with their kind and place, and --convert with its map.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_support.h"
#include "tests/ui/batch_runner.h"

namespace {

using TJson = nlohmann::ordered_json;

TJson OnlyJsonLine(const TBatchResult& result) {
  std::istringstream lines(result.out);
  std::string line;
  std::getline(lines, line);
  return TJson::parse(line);
}

// The golden LP files: a maximisation with a constant and a lower bound, and a minimisation
// with a range row and an upper-only variable whose >= row has a basic surplus (its dual is
// exactly 0, where the float run's duals gave 1E-19). Their panels and run logs are golden (the
// conversion first, then the standard form's run as for a file of the tool's own format, then
// the answer as written, from the exact answer of the final basis).
TEST(BatchGeneralTest, LpFilesRunAsTheGoldenFiles) {
  for (const std::string name : {"product_mix", "zero_dual"}) {
    SCOPED_TRACE(name);
    const TTempDir dir;
    WriteBytes(dir.File(name + ".lp"), ReadGolden(name + ".lp"));

    const TBatchResult result = RunBatch(dir, {name + ".lp"});

    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(SameText(
        ReplaceAll(ReadGolden(name + ".lp.panel"), "@DIR@/" + name, dir.File(name)), result.out));
    EXPECT_TRUE(SameText(ReadGolden(name + ".lp.out"), ReadBytes(dir.File(name + ".lp.out"))));
  }
}

// --json --exact: the answer of the final basis as written and the exact one, every value a
// rational in the sign conventions of the terms as written (a maximisation's <= rows have duals
// >= 0), and the sensitivity analysis in the names and the sense as written, where the standard
// form's ("ranging") has c1 of x'(x) in [-15/2, 0] and row numbers.
TEST(BatchGeneralTest, JsonAddsTheAnswerAsWrittenWithItsExactCertificate) {
  const TTempDir dir;
  WriteBytes(dir.File("product_mix.lp"), ReadGolden("product_mix.lp"));

  const TBatchResult result = RunBatch(dir, {"--json", "--exact", "product_mix.lp"});

  EXPECT_EQ(result.exitCode, 0) << result.err;
  const TJson report = OnlyJsonLine(result);
  // The fields of a file of the tool's own format are there as ever, for the standard form.
  EXPECT_EQ(report["status"], "optimal");
  EXPECT_EQ(report["objective_text"], "-31");
  EXPECT_EQ(report["exact"]["objective"], "-31");
  EXPECT_EQ(report["original"], TJson::parse(R"({
      "sense": "max", "objective_name": "gewinn", "status": "optimal", "objective": 40.0,
      "variables": {"x": 2.0, "y": 6.0},
      "rows": {"m1": {"activity": 2.0, "dual": 0.0}, "m2": {"activity": 12.0, "dual": 1.5},
               "m3": {"activity": 18.0, "dual": 1.0}},
      "exact": {"status": "optimal", "checked": true, "objective": "40",
                "variables": {"x": "2", "y": "6"},
                "duals": {"m1": "0", "m2": "3/2", "m3": "1"}},
      "ranging": {"degenerate": false,
        "costs": {
          "x": {"value": "3", "basic": true, "lower": "0", "upper": "15/2",
                "objective_lower": "34", "objective_upper": "49",
                "entering_lower": "m3", "entering_upper": "m2"},
          "y": {"value": "5", "basic": true, "lower": "2", "upper": null,
                "objective_lower": "22", "objective_upper": null,
                "entering_lower": "m2", "entering_upper": null}},
        "rhs": {
          "m1": {"limit": "upper", "value": "4", "lower": "2", "upper": null,
                 "objective_lower": "40", "objective_upper": null,
                 "leaving_lower": "m1", "leaving_upper": null, "dual": "0",
                 "degenerate": false, "dual_down": "0", "dual_up": "0"},
          "m2": {"limit": "upper", "value": "12", "lower": "6", "upper": "18",
                 "objective_lower": "31", "objective_upper": "49",
                 "leaving_lower": "m1", "leaving_upper": "x", "dual": "3/2",
                 "degenerate": false, "dual_down": "3/2", "dual_up": "3/2"},
          "m3": {"limit": "upper", "value": "18", "lower": "12", "upper": "24",
                 "objective_lower": "34", "objective_upper": "46",
                 "leaving_lower": "x", "leaving_upper": "m1", "dual": "1",
                 "degenerate": false, "dual_down": "1", "dual_up": "1"}}}})"));
}

struct GeneralCase {
  const char* name;
  const char* file;     // the file's name (its extension chooses the format)
  const char* content;  // the file's text
  std::vector<std::string> options;
  int exitCode;
  const char* expected;  // the JSON fields expected in the file's object (a subset)
};

void PrintTo(const GeneralCase& row, std::ostream* os) { *os << row.name; }

class BatchGeneralCaseTest : public ::testing::TestWithParam<GeneralCase> {};

TEST_P(BatchGeneralCaseTest, ReportsItsFields) {
  const GeneralCase& row = GetParam();
  const TTempDir dir;
  WriteBytes(dir.File(row.file), row.content);
  std::vector<std::string> args = row.options;
  args.insert(args.begin(), "--json");
  args.emplace_back(row.file);

  const TBatchResult result = RunBatch(dir, args);

  EXPECT_EQ(result.exitCode, row.exitCode) << result.err;
  const TJson report = OnlyJsonLine(result);
  const TJson expected = TJson::parse(row.expected);
  for (const auto& [key, value] : expected.items()) {
    EXPECT_EQ(report[key], value) << key << " in " << report.dump();
  }
}

// 51 rows x >= k: one equation too many for the workspace after the conversion.
std::string FiftyOneRows() {
  std::string text = "Minimize\n z: x\nSubject To\n";
  for (int k = 1; k <= 51; ++k) {
    text += " c" + std::to_string(k) + ": x >= " + std::to_string(k) + "\n";
  }
  return text + "End\n";
}
const std::string TooManyRows = FiftyOneRows();

constexpr const char* EmptyRegionMps =
    "NAME leer\nROWS\n N z\n L c1\n G c2\nCOLUMNS\n x z 1 c1 1\n x c2 1\nRHS\n R c1 1 c2 3\n"
    "ENDATA\n";

INSTANTIATE_TEST_SUITE_P(
    Rows, BatchGeneralCaseTest,
    ::testing::Values(
        // x <= 1 and x >= 3: the upper limit's multiplier <= 0, the lower one's >= 0, and
        // -1 * 1 + 1 * 3 > 0 = the terms' largest value.
        GeneralCase{"empty_region_mps",
                    "leer.mps",
                    EmptyRegionMps,
                    {"--exact"},
                    0,
                    R"({"status": "infeasible", "original": {"sense": "min",
                        "objective_name": "z", "status": "infeasible",
                        "exact": {"status": "infeasible", "checked": true,
                                  "farkas": {"c1": "-1", "c2": "1"}}}})"},
        // The extension says nothing; the format is forced.
        GeneralCase{"forced_mps",
                    "leer.data",
                    EmptyRegionMps,
                    {"--format", "mps"},
                    0,
                    R"({"status": "infeasible", "original": {"sense": "min",
                        "objective_name": "z", "status": "infeasible"}})"},
        // A maximisation without end along x, from a point of the region; both as written.
        GeneralCase{"unbounded_exact",
                    "offen.lp",
                    "Maximize\n z: x + 2 y\nSubject To\n c: x - y >= -1\nBounds\n y <= 4\n"
                    "x free\nEnd\n",
                    {"--exact"},
                    0,
                    R"({"status": "unbounded", "original": {"sense": "max",
                        "objective_name": "z", "status": "unbounded",
                        "exact": {"status": "unbounded", "checked": true,
                                  "point": {"x": "3", "y": "4"},
                                  "ray": {"x": "1", "y": "0"}}}})"},
        // Bounds, a fixed and a free variable, a range, >= and an objective constant; the
        // minimum as written is 1 + 2 * 2 - 3 + 10 = 12 at x = 1, y = 2, w = -3, the duals of
        // the rows that hold (r3's limit 4 raised by 1 lowers the minimum by 1). As written:
        // the fixed y's cost ranges without end; x's may fall to -1 (below, x and w = x - 4
        // rise together); r1's limit 3 is degenerate (x's bound holds too: raising it costs 2
        // per unit, lowering it nothing); r3's limit ranges over [1, 5], where w = 1 - limit
        // meets 0 (the split free w changes its column) and r2's lower limit -2.
        GeneralCase{"bounds_range_fixed_free",
                    "gemischt.lp",
                    "Minimize\n kosten: x + 2 y + w + 10\nSubject To\n r1: x + y >= 3\n"
                    " r2: -2 <= w + y <= 5\n r3: x - w <= 4\nBounds\n 1 <= x <= 8\n y = 2\n"
                    " w free\nEnd\n",
                    {"--exact"},
                    0,
                    R"({"status": "optimal", "original": {"sense": "min",
                        "objective_name": "kosten", "status": "optimal", "objective": 12.0,
                        "variables": {"x": 1.0, "y": 2.0, "w": -3.0},
                        "rows": {"r1": {"activity": 3.0, "dual": 0.0},
                                 "r2": {"activity": -1.0, "dual": 0.0},
                                 "r3": {"activity": 4.0, "dual": -1.0}},
                        "exact": {"status": "optimal", "checked": true, "objective": "12",
                                  "variables": {"x": "1", "y": "2", "w": "-3"},
                                  "duals": {"r1": "0", "r2": "0", "r3": "-1"}},
                        "ranging": {"degenerate": true,
                          "costs": {
                            "x": {"value": "1", "basic": false, "lower": "-1", "upper": null,
                                  "objective_lower": "10", "objective_upper": null,
                                  "entering_lower": "x", "entering_upper": null},
                            "y": {"value": "2", "basic": false, "lower": null, "upper": null,
                                  "objective_lower": null, "objective_upper": null,
                                  "entering_lower": null, "entering_upper": null},
                            "w": {"value": "1", "basic": true, "lower": "0", "upper": null,
                                  "objective_lower": "15", "objective_upper": null,
                                  "entering_lower": "r3", "entering_upper": null}},
                          "rhs": {
                            "r1": {"limit": "lower", "value": "3", "lower": null, "upper": "3",
                                   "objective_lower": null, "objective_upper": "12",
                                   "leaving_lower": null, "leaving_upper": "r1", "dual": "0",
                                   "degenerate": true, "dual_down": "0", "dual_up": "2"},
                            "r2": {"limit": "upper", "value": "5", "lower": "-1", "upper": null,
                                   "objective_lower": "12", "objective_upper": null,
                                   "leaving_lower": "r2", "leaving_upper": null, "dual": "0",
                                   "degenerate": false, "dual_down": "0", "dual_up": "0"},
                            "r3": {"limit": "upper", "value": "4", "lower": "1", "upper": "5",
                                   "objective_lower": "15", "objective_upper": "11",
                                   "leaving_lower": "w", "leaving_upper": "r2", "dual": "-1",
                                   "degenerate": false, "dual_down": "-1",
                                   "dual_up": "-1"}}}}})"},
        // Refusals: the reader's with its place, the section we do not solve by its line, a
        // converted problem beyond the workspace, and an LP file forced to the tool's format.
        GeneralCase{"syntax_error",
                    "bad.lp",
                    "Minimize\n z: x\nSubject To\n c: x >=\nEnd\n",
                    {},
                    1,
                    R"({"status": "error", "kind": "general_read", "line": 5, "column": 1,
                        "message": "bad.lp, Zeile 5, Spalte 1: rechte Seite erwartet, gefunden: 'End'"})"},
        GeneralCase{"fraction",
                    "bruch.lp",
                    "Max\n z: x + y\nst\n c: x - y <= 1\n d: -x + y <= 1/1\nEnd\n",
                    {},
                    1,
                    R"({"status": "error", "kind": "general_read", "line": 5, "column": 16,
                        "message": "bruch.lp, Zeile 5, Spalte 16: Zeilenende erwartet, gefunden: '/'"})"},
        GeneralCase{"integer_section",
                    "ganz.lp",
                    "Minimize\n z: x\nSubject To\n c: x >= 1\nGeneral\n x\nEnd\n",
                    {},
                    1,
                    R"({"status": "error", "kind": "general_read", "line": 5})"},
        GeneralCase{"converted_capacity",
                    "gross.lp",
                    TooManyRows.c_str(),
                    {},
                    1,
                    R"({"status": "error", "kind": "converted_capacity"})"},
        GeneralCase{"forced_own",
                    "klein.lp",
                    "Minimize\n z: x\nSubject To\n c: x >= 1\nEnd\n",
                    {"--format=own"},
                    1,
                    R"({"status": "error", "kind": "format"})"}),
    [](const auto& row) { return std::string(row.param.name); });

// A file of the tool's own format runs byte for byte as ever, also with --format own.
TEST(BatchGeneralTest, OwnFormatForcedRunsAsEver) {
  const TTempDir dir;
  WriteBytes(dir.File("example.lp"), ReadGolden("example.txt"));

  const TBatchResult result = RunBatch(dir, {"--format", "own", "example.lp"});

  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_TRUE(
      SameText(ReplaceAll(ReadGolden("example.panel"), "@DIR@/example.txt", dir.File("example.lp")),
               result.out));
  EXPECT_TRUE(SameText(ReadGolden("example.txt.out"), ReadBytes(dir.File("example.lp.out"))));
}

// Standard input read as an LP file (--format lp), its run log only with --log-dir as
// stdin.out, which begins with the conversion of the copy of standard input.
TEST(BatchGeneralTest, StandardInputReadAsAnLpFile) {
  const TTempDir dir;
  WriteBytes(dir.File("input"), ReadGolden("product_mix.lp"));
  std::filesystem::create_directories(dir.File("logs"));

  const TBatchResult result = RunBatch(dir, {"--json", "--format", "lp", "--log-dir", "logs", "-"},
                                       {}, SIMPLEX_BATCH, dir.File("input"));

  EXPECT_EQ(result.exitCode, 0) << result.err;
  const TJson report = OnlyJsonLine(result);
  EXPECT_EQ(report["file"], "-");
  EXPECT_EQ(report["original"]["objective"], 40.0);
  const std::string log = ReadBytes(dir.File("logs/stdin.out"));
  EXPECT_EQ(log.rfind("Umformung der Datei simplex-batch-", 0), 0u) << log.substr(0, 80);
  const std::string golden = ReadGolden("product_mix.lp.out");
  const std::string tail = golden.substr(golden.find("\r\nProblem wie geschrieben:"));
  EXPECT_EQ(log.substr(log.size() - std::min(log.size(), tail.size())), tail);
}

// --convert writes the standard form as a problem file of the tool's own format, which runs as
// the LP file's standard form did, and the map to standard error or to --map's file; it refuses
// a file of the tool's own format and a stray --map.
TEST(BatchGeneralTest, ConvertWritesTheStandardFormAndItsMap) {
  const TTempDir dir;
  WriteBytes(dir.File("product_mix.lp"), ReadGolden("product_mix.lp"));

  const TBatchResult toError = RunBatch(dir, {"--convert", "product_mix.lp"});
  EXPECT_EQ(toError.exitCode, 0) << toError.err;
  EXPECT_EQ(toError.out,
            "3 5\n1 0 1 0 0 4   Zeile m1\n0 2 0 1 0 10   Zeile m2\n3 2 0 0 1 16   Zeile m3\n"
            "-3 -5 0 0 0\n");
  EXPECT_EQ(toError.err.rfind("Umformung in die Standardform Ax=b, c*x->min, x >= 0:\n", 0), 0u)
      << toError.err;
  EXPECT_NE(toError.err.find("  y = 1 + x2\n"), std::string::npos) << toError.err;

  const TBatchResult toMap =
      RunBatch(dir, {"--convert=product_mix.lp", "--map", "product_mix.map"});
  EXPECT_EQ(toMap.exitCode, 0);
  EXPECT_EQ(toMap.out, toError.out);
  EXPECT_EQ(toMap.err, "");
  EXPECT_EQ(ReadBytes(dir.File("product_mix.map")), toError.err);

  // The standard form runs as the LP file's run log shows it after the conversion.
  WriteBytes(dir.File("standard.txt"), toError.out);
  EXPECT_EQ(RunBatch(dir, {"standard.txt"}).exitCode, 0);
  const std::string converted = ReadBytes(dir.File("standard.txt.out"));
  RunBatch(dir, {"product_mix.lp"});
  EXPECT_NE(ReadBytes(dir.File("product_mix.lp.out")).find(converted), std::string::npos);

  WriteBytes(dir.File("example.txt"), ReadGolden("example.txt"));
  const TBatchResult own = RunBatch(dir, {"--convert", "example.txt"});
  EXPECT_EQ(own.exitCode, 2);
  EXPECT_EQ(own.out, "");
  EXPECT_EQ(own.err,
            "simplex-batch: example.txt: --convert formt nur LP- und MPS-Dateien um (Endung .lp "
            "oder .mps, oder --format lp|mps)\n");
  EXPECT_EQ(RunBatch(dir, {"--map", "x.map", "product_mix.lp"}).exitCode, 2);
  EXPECT_EQ(RunBatch(dir, {"--format", "cplex", "product_mix.lp"}).exitCode, 2);
  const TBatchResult refused = RunBatch(dir, {"--convert", "missing.mps"});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(refused.err, "simplex-batch: missing.mps: Datei nicht gefunden.\n");
}

}  // namespace
