// simplex-batch driven as a program: problem file -> exit code, standard output, standard error
// and run log.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "batch/file_run.h"
#include "platform/number_format.h"
#include "run/exact_in_process.h"
#include "tests/support/child_process.h"
#include "tests/support/test_support.h"
#include "tests/ui/batch_runner.h"

namespace {

// Fifo: the problem file is a FIFO with no writer; DevZero: the argument is /dev/zero.
enum class TSetup { Golden, Inline, Missing, FullDisk, Fifo, DevZero };

struct BatchCase {
  const char* name;
  TSetup setup;
  const char* problem;  // the problem text for TSetup::Inline
  int exitCode;
  int panelLines;  // golden panel lines on standard output; -1 all of them, 0 none
  const char* err;
  bool goldenLog;  // the run log equals the golden one; otherwise none may be written
};

void PrintTo(const BatchCase& row, std::ostream* os) { *os << row.name; }

class BatchTest : public ::testing::TestWithParam<BatchCase> {};

// The argument is given relative to the working folder; the panel names the run log by its
// full path, as the window's dialog would.
TEST_P(BatchTest, PrintsPanelAndExitsWithOutcome) {
  const BatchCase& row = GetParam();
  const TTempDir dir;
  const std::string file = std::string(row.name) + ".txt";
  if (row.setup == TSetup::Inline) {
    WriteBytes(dir.File(file), row.problem);
  } else if (row.setup == TSetup::Golden) {
    WriteBytes(dir.File(file), ReadGolden(file));
  } else if (row.setup == TSetup::FullDisk) {
    if (!FileExists("/dev/full")) GTEST_SKIP() << "no /dev/full on this machine";
    WriteBytes(dir.File(file), ReadGolden("example.txt"));
    std::filesystem::create_symlink("/dev/full", dir.File(file + ".out"));
  } else if (row.setup == TSetup::Fifo) {
    ASSERT_EQ(::mkfifo(dir.File(file).c_str(), 0600), 0);
  }
  const std::string argument = row.setup == TSetup::DevZero ? "/dev/zero" : file;

  const TBatchResult result = RunBatch(dir, {argument});

  EXPECT_EQ(result.exitCode, row.exitCode);
  std::string out;
  if (row.panelLines != 0) {
    const std::string panelName = row.setup == TSetup::Golden ? row.name : "example";
    out = ReplaceAll(ReadGolden(panelName + ".panel"), "@DIR@/" + panelName, dir.File(row.name));
    if (row.panelLines > 0) out = FirstLines(out, row.panelLines);
  }
  EXPECT_TRUE(SameText(out, result.out));
  EXPECT_EQ(result.err, ReplaceAll(row.err, "@DIR@", dir.Path()));
  if (row.goldenLog) {
    EXPECT_TRUE(SameText(ReadGolden(file + ".out"), ReadBytes(dir.File(file + ".out"))));
  } else if (row.setup != TSetup::FullDisk) {
    const std::string problem = row.setup == TSetup::DevZero ? argument : dir.File(file);
    EXPECT_FALSE(FileExists(problem + ".out"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, BatchTest,
    ::testing::Values(
        BatchCase{"example", TSetup::Golden, nullptr, 0, -1, "", true},
        BatchCase{"infeasible", TSetup::Golden, nullptr, 0, -1, "", true},
        BatchCase{"unbounded", TSetup::Golden, nullptr, 0, -1, "", true},
        BatchCase{"negative_optimum", TSetup::Golden, nullptr, 0, -1, "", true},
        // The error says where the malformed number stands and what it reads.
        BatchCase{"malformed", TSetup::Inline, "2 3\n1 2 0 4\n0 1 1,5 3\n1 1 1\n", 1, 0,
                  "simplex-batch: malformed.txt: Ungültige numerische Eingabe. "
                  "(Zeile 3, Spalte 5: 1,5)\n",
                  false},
        BatchCase{"missing", TSetup::Missing, nullptr, 1, 0,
                  "simplex-batch: missing.txt: Datei nicht gefunden.\n", false},
        // The run log is unwritable: the panel echo is printed, then the error with its cause.
        BatchCase{
            "full_disk", TSetup::FullDisk, nullptr, 1, 12,
            "simplex-batch: full_disk.txt: Protokoll @DIR@/full_disk.txt.out nicht schreibbar: "
            "Datenträger voll; --log-dir ORDNER schreibt die Protokolle in einen anderen "
            "Ordner.\n",
            false},
        // Special files are refused before a byte is read, instead of blocking or reading
        // forever.
        BatchCase{"fifo", TSetup::Fifo, nullptr, 1, 0,
                  "simplex-batch: fifo.txt: Dateizugriff verweigert.\n", false},
        BatchCase{"dev_zero", TSetup::DevZero, nullptr, 1, 0,
                  "simplex-batch: /dev/zero: Dateizugriff verweigert.\n", false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(BatchUsageTest, WrongUsagePrintsUsage) {
  const TTempDir dir;
  const std::string usage =
      "Aufruf: simplex-batch [OPTIONEN] PROBLEMDATEI...\n"
      "Mehr zeigt „simplex-batch --help“.\n";
  struct Wrong {
    std::vector<std::string> args;
    std::string err;
  };
  for (const Wrong& wrong :
       {Wrong{{}, usage}, Wrong{{"--json", "--exact"}, usage},
        Wrong{{"--jsn", "a.txt"}, "simplex-batch: unbekannte Option --jsn\n" + usage}}) {
    SCOPED_TRACE(::testing::PrintToString(wrong.args));
    const TBatchResult result = RunBatch(dir, wrong.args);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, wrong.err);
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST(BatchUsageTest, HelpAndVersion) {
  const TTempDir dir;
  for (const char* option : {"--help", "-h"}) {
    const TBatchResult help = RunBatch(dir, {"a.txt", option});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind("Aufruf: simplex-batch [OPTIONEN] PROBLEMDATEI...\n", 0), 0u);
    for (const char* text : {"--json", "--exact", "-h, --help", "-V, --version", "Rückgabewert:"}) {
      EXPECT_NE(help.out.find(text), std::string::npos) << text;
    }
  }
  for (const char* option : {"--version", "-V"}) {
    const TBatchResult version = RunBatch(dir, {option});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "simplex-batch " SIMPLEX_VERSION "\n");
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

// Each file runs as its own press; a missing one in the middle ends only its own run.
TEST(BatchSeveralFilesTest, HeadsEachFileAndRunsThemAll) {
  const TTempDir dir;
  for (const char* name : {"example.txt", "unbounded.txt"}) {
    WriteBytes(dir.File(name), ReadGolden(name));
  }

  const TBatchResult result = RunBatch(dir, {"example.txt", "missing.txt", "unbounded.txt"});

  EXPECT_EQ(result.exitCode, 1);
  const std::string expected =
      "==> example.txt <==\n" +
      ReplaceAll(ReadGolden("example.panel"), "@DIR@/example", dir.File("example")) +
      "==> missing.txt <==\n==> unbounded.txt <==\n" +
      ReplaceAll(ReadGolden("unbounded.panel"), "@DIR@/unbounded", dir.File("unbounded"));
  EXPECT_TRUE(SameText(expected, result.out));
  EXPECT_EQ(result.err, "simplex-batch: missing.txt: Datei nicht gefunden.\n");
  for (const char* name : {"example.txt", "unbounded.txt"}) {
    EXPECT_TRUE(SameText(ReadGolden(std::string(name) + ".out"),
                         ReadBytes(dir.File(std::string(name) + ".out"))));
  }
}

using TJson = nlohmann::ordered_json;

std::vector<TJson> JsonLines(const std::string& out) {
  std::vector<TJson> objects;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) objects.push_back(TJson::parse(line));
  return objects;
}

std::vector<std::string> Keys(const TJson& object) {
  std::vector<std::string> keys;
  for (const auto& item : object.items()) keys.push_back(item.key());
  return keys;
}

// --json --exact over problems worked out by hand, with a missing file in the middle: one
// object per file in argument order, each field checked.
TEST(BatchJsonTest, ReportsEachFileWithItsExactAnswer) {
  const TTempDir dir;
  for (const char* name : {"example.txt", "infeasible.txt", "unbounded.txt"}) {
    WriteBytes(dir.File(name), ReadGolden(name));
  }
  // min x1 + x2 with x1 + 2 x2 >= 4 and 2 x1 + x2 >= 3: the corner (2/3, 5/3), duals 1/3.
  WriteBytes(dir.File("fraction.txt"), "2 4\n1 2 -1 0 4\n2 1 0 -1 3\n1 1 0 0\n");
  // -x1 - 2 x2 = -3, min x1 + x2: x2 = 3/2, y from -2 y = 1.
  WriteBytes(dir.File("negative_rhs.txt"), "1 2\n-1 -2 -3\n1 1\n");
  // The third equation is the sum of the first two: its dual is 0.
  WriteBytes(dir.File("redundant.txt"), "3 3\n1 2 0 4\n0 1 1 3\n1 3 1 7\n1 1 1\n");

  const TBatchResult result =
      RunBatch(dir, {"--json", "example.txt", "missing.txt", "infeasible.txt", "unbounded.txt",
                     "fraction.txt", "negative_rhs.txt", "redundant.txt", "--exact"});

  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "simplex-batch: missing.txt: Datei nicht gefunden.\n");
  const std::vector<TJson> objects = JsonLines(result.out);
  ASSERT_EQ(objects.size(), 7u) << result.out;

  const TJson& example = objects[0];
  EXPECT_EQ(Keys(example),
            (std::vector<std::string>{
                "file", "status", "proven", "m", "n", "objective", "objective_text", "x", "basis",
                "iterations", "dropped_equations", "cycling", "decided_by", "exact", "ranging"}));
  // Every outcome is proven: the optima by the acceptance test's enclosure, but "empty",
  // "unbounded" and an optimum after a dropped equation, which only the exact solver decides.
  for (const std::size_t k : {0, 2, 3, 4, 5, 6}) {
    EXPECT_EQ(objects[k]["proven"], true) << k;
    EXPECT_EQ(objects[k]["decided_by"],
              k == 2 || k == 3 || k == 6 ? "exact_confirmed" : "float_proven")
        << k;
  }
  EXPECT_EQ(example["file"], "example.txt");
  EXPECT_EQ(example["status"], "optimal");
  EXPECT_EQ(example["m"], 2);
  EXPECT_EQ(example["n"], 3);
  EXPECT_EQ(example["objective"], 3.0);
  EXPECT_EQ(example["objective_text"], "3");
  EXPECT_EQ(example["x"], TJson::parse("[0.0, 2.0, 1.0]"));
  EXPECT_EQ(example["basis"], TJson::parse("[2, 3]"));
  // Phase 1 exchanges both artificials (for x2, then x3); phase 2 starts at the optimum.
  EXPECT_EQ(example["iterations"], TJson::parse("[2, 0]"));
  EXPECT_EQ(example["dropped_equations"], TJson::array());
  EXPECT_EQ(example["cycling"], false);
  // y by hand: 2 y1 + y2 = 1 (x2 basic), y2 = 1 (x3 basic); b.y = 3.
  EXPECT_EQ(example["exact"], TJson::parse(R"({"status": "optimal", "proven": true,
      "objective": "3", "x": ["0", "2", "1"], "y": ["0", "1"]})"));

  EXPECT_EQ(objects[1], TJson::parse(R"({"file": "missing.txt", "status": "error",
      "proven": false, "message": "Datei nicht gefunden.", "kind": "missing_file"})"));

  // x1 = 1 and -x1 = 1: y = -1 gives A^T y = -1 <= 0 and b.y = 1 > 0.
  const TJson& infeasible = objects[2];
  EXPECT_EQ(infeasible["status"], "infeasible");
  EXPECT_FALSE(infeasible.contains("objective"));
  EXPECT_FALSE(infeasible.contains("x"));
  EXPECT_EQ(infeasible["exact"],
            TJson::parse(R"({"status": "infeasible", "proven": true, "y": ["-1"]})"));

  // min -x1 with x1 - x2 = 0: from the point 0 along (1, 1), c.ray = -1.
  const TJson& unbounded = objects[3];
  EXPECT_EQ(unbounded["status"], "unbounded");
  EXPECT_EQ(unbounded["exact"], TJson::parse(R"({"status": "unbounded", "proven": true,
      "ray": ["1", "1"], "x": ["0", "0"]})"));

  const TJson& fraction = objects[4];
  EXPECT_NEAR(fraction["objective"].get<double>(), 7.0 / 3.0, 1e-15);
  EXPECT_EQ(fraction["exact"], TJson::parse(R"({"status": "optimal", "proven": true,
      "objective": "7/3", "x": ["2/3", "5/3", "0", "0"], "y": ["1/3", "1/3"]})"));

  EXPECT_EQ(objects[5]["exact"], TJson::parse(R"({"status": "optimal", "proven": true,
      "objective": "3/2", "x": ["0", "3/2"], "y": ["-1/2"]})"));

  // Phase 1 dropped equation 3: m counts it as read, the basis and the duals leave it out.
  const TJson& redundant = objects[6];
  EXPECT_EQ(redundant["m"], 3);
  EXPECT_EQ(redundant["basis"].size(), 2u);
  EXPECT_EQ(redundant["dropped_equations"], TJson::parse("[3]"));
  EXPECT_EQ(redundant["exact"], TJson::parse(R"({"status": "optimal", "proven": true,
      "objective": "3", "x": ["0", "2", "1"], "y": ["0", "1", "0"]})"));
}

// No equations, no variables, and counts beyond the workspace (no exact part: the problem
// is not read).
TEST(BatchJsonTest, EdgeCountsAndCapacity) {
  const TTempDir dir;
  WriteBytes(dir.File("no_equations.txt"), "0 2\n1 -1\n");
  WriteBytes(dir.File("no_variables.txt"), "1 0\n5\n");
  WriteBytes(dir.File("zero_rows.txt"), "2 0\n0\n0\n");
  WriteBytes(dir.File("too_wide.txt"), "50 51\n");

  const TBatchResult result = RunBatch(dir, {"--json", "--exact", "no_equations.txt",
                                             "no_variables.txt", "zero_rows.txt", "too_wide.txt"});

  EXPECT_EQ(result.exitCode, 1);
  const std::vector<TJson> objects = JsonLines(result.out);
  ASSERT_EQ(objects.size(), 4u) << result.out;
  // min x1 - x2 over x >= 0: from 0 along (0, 1).
  EXPECT_EQ(objects[0]["status"], "unbounded");
  EXPECT_EQ(objects[0]["exact"], TJson::parse(R"({"status": "unbounded", "proven": true,
      "ray": ["0", "1"], "x": ["0", "0"]})"));
  // 0 = 5: y = 1 gives b.y = 5 > 0 (A^T y has no entries).
  EXPECT_EQ(objects[1]["status"], "infeasible");
  EXPECT_EQ(objects[1]["exact"],
            TJson::parse(R"({"status": "infeasible", "proven": true, "y": ["1"]})"));
  // 0 = 0 twice: both equations dropped, both duals 0.
  EXPECT_EQ(objects[2]["m"], 2);
  EXPECT_EQ(objects[2]["dropped_equations"], TJson::parse("[1, 2]"));
  EXPECT_EQ(objects[2]["exact"], TJson::parse(R"({"status": "optimal", "proven": true,
      "objective": "0", "x": [], "y": ["0", "0"]})"));
  EXPECT_EQ(Keys(objects[3]),
            (std::vector<std::string>{"file", "status", "proven", "message", "kind"}));
  EXPECT_EQ(objects[3]["status"], "error");
  EXPECT_EQ(objects[3]["kind"], "capacity");
}

// A saving in cost of 1E-14 lies above -Eps, where the iterations stop, but the acceptance test
// leaves such a price in doubt: the exact solver corrects the run, which says so and lists the
// exact optimum; the exact part is that same answer, which did not confirm the float run. A run
// that overflows still gets its exact answer.
TEST(BatchExactTest, TheExactSolverCorrectsWhatTheFloatRunMissed) {
  const TTempDir dir;
  WriteBytes(dir.File("near.txt"), "1 2\n1 1 1\n1 0.99999999999999\n");
  WriteBytes(dir.File("overflow.txt"), "1 1\n1 1e4900\n1e4900\n");

  const TBatchResult text = RunBatch(dir, {"--exact", "near.txt"});

  EXPECT_EQ(text.exitCode, 0);
  const std::string summary =
      "Simplex beendet !\n"
      "Gleitkommaergebnis nicht bestätigt; exakt berechnet:\n"
      "\n"
      "\n"
      "Der optimale Zielfunktionswert ist:      1.000\n"
      "Dieser wird erreicht bei folgendem Lösungsvektor:\n"
      "  x[2] =  1\n"
      "  x[1] =  0\n"
      "\n"
      "Exakt: optimal, Zielfunktionswert 99999999999999/100000000000000 "
      "(Gleitkommaergebnis nicht bestätigt)\n"
      "Lösungsvektor:\n"
      "  x[1] = 0\n"
      "  x[2] = 1\n"
      "Duale Werte (c - A^T y >= 0, b.y = Zielfunktionswert):\n"
      "  y[1] = 99999999999999/100000000000000\n";
  ASSERT_GE(text.out.size(), summary.size());
  EXPECT_EQ(text.out.substr(text.out.size() - summary.size()), summary);
  const std::string log = ReadBytes(dir.File("near.txt.out"));
  EXPECT_NE(log.find("\r\n\r\nGleitkommaergebnis nicht best\xE4tigt; exakt berechnet:\r\n"
                     "Optimaler Zielfunktionswert :      1.000\r\n"),
            std::string::npos);

  const TBatchResult json = RunBatch(dir, {"--json", "--exact", "near.txt", "overflow.txt"});

  EXPECT_EQ(json.exitCode, 1);
  EXPECT_EQ(json.err, "simplex-batch: overflow.txt: Gleitkommaüberlauf.\n");
  const std::vector<TJson> objects = JsonLines(json.out);
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(objects[0]["objective"], 0.99999999999999);
  EXPECT_EQ(objects[0]["basis"], TJson::parse("[2]"));
  EXPECT_EQ(objects[0]["decided_by"], "exact_corrected");
  EXPECT_EQ(objects[0]["exact"], TJson::parse(R"({"status": "optimal", "proven": false,
      "objective": "99999999999999/100000000000000", "x": ["0", "1"],
      "y": ["99999999999999/100000000000000"]})"));
  EXPECT_EQ(objects[1]["status"], "error");
  EXPECT_EQ(objects[1]["exact"]["status"], "optimal");
  EXPECT_EQ(objects[1]["exact"]["proven"], false);
  EXPECT_EQ(objects[1]["exact"]["objective"], "1" + std::string(9800, '0'));
}

// As simplex-batch asks with --json: the exact answer with its sensitivity analysis.
class TRangingInProcess final : public IExactSolver {
 public:
  TExactReply Solve(const TExactRequest& request) override {
    TExactRequest ranged = request;
    ranged.ranging = true;
    return inner_.Solve(ranged);
  }

 private:
  TInProcessExactSolver inner_;
};

// The program's JSON lines are those of the file run as the cross-check and the benchmarks call
// it, errors and their kinds included, with the exact answer and with the sensitivity analysis
// alone.
TEST(BatchExactTest, ProgramAndFileRunGiveTheSameReports) {
  const TTempDir dir;
  std::vector<std::string> files;
  for (const char* name :
       {"example.txt", "infeasible.txt", "unbounded.txt", "negative_optimum.txt"}) {
    WriteBytes(dir.File(name), ReadGolden(name));
    files.emplace_back(name);
  }
  WriteBytes(dir.File("near.txt"), "1 2\n1 1 1\n1 0.99999999999999\n");
  WriteBytes(dir.File("exact_range.txt"), "1 1\n1E-200000 1\n1\n");
  WriteBytes(dir.File("malformed.txt"), "1 1\n1 x\n1\n");
  for (const char* name : {"near.txt", "exact_range.txt", "malformed.txt", "missing.txt"}) {
    files.emplace_back(name);
  }
  TInProcessExactSolver inProcess;
  TRangingInProcess ranging;
  for (const bool exact : {true, false}) {
    SCOPED_TRACE(exact ? "--json --exact" : "--json");
    std::vector<std::string> args{"--json"};
    if (exact) args.emplace_back("--exact");
    args.insert(args.end(), files.begin(), files.end());

    const TBatchResult result = RunBatch(dir, args);

    const std::vector<TJson> objects = JsonLines(result.out);
    ASSERT_EQ(objects.size(), files.size()) << result.out;
    for (std::size_t k = 0; k < files.size(); ++k) {
      const TFileRun run =
          exact ? RunFile(dir.File(files[k]), &ranging, &inProcess, {}, {}, nullptr, nullptr, true)
                : RunFile(dir.File(files[k]), nullptr, &inProcess, {}, {}, nullptr, &ranging, true);
      TJson expected = TJson::parse(JsonReport(run).dump());
      expected["file"] = files[k];
      EXPECT_EQ(objects[k], expected) << files[k];
    }
    EXPECT_TRUE(objects[0].contains("ranging"));
    EXPECT_EQ(objects[5].contains("exact"), exact);
    if (exact) {
      EXPECT_EQ(objects[5]["exact"]["kind"], "exact_range");
    }
    EXPECT_EQ(objects[6]["kind"], "format");
  }
}

// Without an exact solver to decide a doubt, an outcome the acceptance test does not pass (an
// empty region never passes) stands unproven, and says so; a proven optimum needs none.
TEST(BatchExactTest, AnOutcomeNoProofReachedSaysSo) {
  const TTempDir dir;
  WriteBytes(dir.File("example.txt"), ReadGolden("example.txt"));
  WriteBytes(dir.File("infeasible.txt"), ReadGolden("infeasible.txt"));

  const TFileRun empty = RunFile(dir.File("infeasible.txt"), nullptr, nullptr);
  const TFileRun optimum = RunFile(dir.File("example.txt"), nullptr, nullptr);

  const TJson emptyReport = TJson::parse(JsonReport(empty).dump());
  EXPECT_EQ(emptyReport["status"], "infeasible");
  EXPECT_EQ(emptyReport["proven"], false);
  EXPECT_EQ(empty.warnings,
            std::vector<std::string>{"Ergebnis nicht bewiesen: der Annahmetest hat es nicht "
                                     "bestätigt, und kein exakter Löser hat entschieden"});
  const TJson optimumReport = TJson::parse(JsonReport(optimum).dump());
  EXPECT_EQ(optimumReport["proven"], true);
  EXPECT_EQ(optimumReport["decided_by"], "float_proven");
  EXPECT_TRUE(optimum.warnings.empty());
}

// Without --json, --exact appends its summary to the panel lines of a confirmed optimum.
TEST(BatchExactTest, TextSummaryFollowsThePanel) {
  const TTempDir dir;
  WriteBytes(dir.File("example.txt"), ReadGolden("example.txt"));

  const TBatchResult result = RunBatch(dir, {"--exact", "example.txt"});

  EXPECT_EQ(result.exitCode, 0);
  const std::string expected =
      ReplaceAll(ReadGolden("example.panel"), "@DIR@/example", dir.File("example")) +
      "\n"
      "Exakt geprüft: optimal, Zielfunktionswert 3\n"
      "Lösungsvektor:\n"
      "  x[1] = 0\n"
      "  x[2] = 2\n"
      "  x[3] = 1\n"
      "Duale Werte (c - A^T y >= 0, b.y = Zielfunktionswert):\n"
      "  y[1] = 0\n"
      "  y[2] = 1\n";
  EXPECT_TRUE(SameText(expected, result.out));
}

// The exact solver is part of the program: a copy of simplex-batch alone in a folder of its own
// answers --exact with the checked answer, as an ordinary run does without it.
TEST(BatchExactTest, ProgramAloneAnswersExactly) {
  const TTempDir dir;
  WriteBytes(dir.File("example.txt"), ReadGolden("example.txt"));
  const std::filesystem::path bin = dir.File("bin");
  std::filesystem::create_directories(bin);
  const std::string program = (bin / "simplex-batch").string();
  std::filesystem::copy_file(SIMPLEX_BATCH, program);

  const TBatchResult ordinary = RunBatch(dir, {"example.txt"}, {}, program);
  EXPECT_EQ(ordinary.exitCode, 0);
  const TBatchResult exact = RunBatch(dir, {"--exact", "example.txt"}, {}, program);
  EXPECT_EQ(exact.exitCode, 0) << exact.err;
  EXPECT_EQ(exact.err, "");
  EXPECT_NE(exact.out.find("Exakt geprüft: optimal, Zielfunktionswert 3\n"), std::string::npos);
}

// The lines of `log` from `from` on up to `to` (the whole rest when not found) that begin with
// `prefix`.
std::size_t CountLinesBetween(const std::string& log, const std::string& from,
                              const std::string& to, const std::string& prefix) {
  const std::size_t begin = log.find(from);
  if (begin == std::string::npos) return 0;
  const std::size_t end = log.find(to, begin);
  std::size_t count = 0;
  std::istringstream lines(log.substr(begin, end == std::string::npos ? end : end - begin));
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(prefix, 0) == 0) ++count;
  }
  return count;
}

// The Klee-Minty cube of dimension 20 (base 2) in standard form: the most negative reduced cost
// walks its vertices, and the smallest-index rule after 10000 iterations does not end it either,
// so phase 2 reaches the iteration cap and the exact solver answers.
std::string KleeMintyText(int d) {
  std::string text = std::to_string(d) + " " + std::to_string(2 * d) + "\n";
  for (int i = 0; i < d; ++i) {
    for (int j = 0; j < 2 * d; ++j) {
      const long double entry = j < i ? std::ldexp(2.0L, i - j) : (j == i || j == d + i ? 1 : 0);
      text += FormatGeneral(entry, ".") + " ";
    }
    text += FormatGeneral(std::ldexp(1.0L, 2 * i), ".") + "\n";
  }
  for (int j = 0; j < 2 * d; ++j) {
    text += (j < d ? FormatGeneral(-std::ldexp(1.0L, d - 1 - j), ".") : std::string("0")) + " ";
  }
  return text + "\n";
}

// "iterations" holds, per phase, the exchanges that the run log shows: also when a phase ends at
// the iteration cap, and with "cycling" set by the smallest-index rule that took over there.
TEST(BatchJsonTest, IterationsPerPhaseAreTheRunLogsExchangesAlsoAtTheCap) {
  const TTempDir dir;
  WriteBytes(dir.File("example.txt"), ReadGolden("example.txt"));
  WriteBytes(dir.File("unbounded.txt"), ReadGolden("unbounded.txt"));
  WriteBytes(dir.File("cube.txt"), KleeMintyText(20));

  const TBatchResult result = RunBatch(dir, {"--json", "example.txt", "unbounded.txt", "cube.txt"});

  EXPECT_EQ(result.exitCode, 0) << result.err;
  const std::vector<TJson> objects = JsonLines(result.out);
  ASSERT_EQ(objects.size(), 3u) << result.out;
  for (std::size_t k = 0; k < objects.size(); ++k) {
    const std::string file = objects[k]["file"];
    SCOPED_TRACE(file);
    const std::string log = ReadBytes(dir.File(file + ".out"));
    const std::size_t phase1 =
        CountLinesBetween(log, "Phase 1 laeuft", "Phase 2 wird gestartet", "Tausche ");
    const std::size_t phase2 = CountLinesBetween(log, "Phase 2 wird gestartet", "\x01", "Tausche ");
    EXPECT_EQ(objects[k]["iterations"], TJson::array({phase1, phase2}));
  }
  const TJson& cube = objects[2];
  EXPECT_EQ(cube["decided_by"], "exact_corrected");
  EXPECT_EQ(cube["iterations"][1], 20000);
  EXPECT_EQ(cube["cycling"], true);
  EXPECT_EQ(cube["objective_text"], FormatGeneral(-std::ldexp(1.0L, 38), "."));
}

// An exact optimum beyond the 80-bit range (x1 = 1E99999 from 1E-99999 x1 = 1, which the float
// run reads as 0 x1 = 1, an empty region): the panel, the run log and the JSON report write it
// from the exact value in the listing's forms, never as an infinity.
TEST(BatchExactTest, ValuesBeyondThe80BitRangeAreWrittenFromTheExactValue) {
  const TTempDir dir;
  WriteBytes(dir.File("huge.txt"), "1 1\n1E-99999 1\n1\n");

  const TBatchResult text = RunBatch(dir, {"huge.txt"});
  EXPECT_EQ(text.exitCode, 0) << text.err;
  EXPECT_NE(text.out.find("\nDer optimale Zielfunktionswert ist:  1.0E+99999\n"), std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find("\n  x[1] =  1E99999\n"), std::string::npos) << text.out;
  EXPECT_EQ(text.out.find("Inf"), std::string::npos) << text.out;
  EXPECT_EQ(text.out.find("INF"), std::string::npos) << text.out;
  const std::string log = ReadBytes(dir.File("huge.txt.out"));
  EXPECT_NE(log.find("Optimaler Zielfunktionswert :  1.0E+99999\r\n"), std::string::npos) << log;

  const TBatchResult json = RunBatch(dir, {"--json", "--exact", "huge.txt"});
  EXPECT_EQ(json.exitCode, 0) << json.err;
  const std::vector<TJson> objects = JsonLines(json.out);
  ASSERT_EQ(objects.size(), 1u) << json.out;
  EXPECT_EQ(objects[0]["status"], "optimal");
  EXPECT_EQ(objects[0]["decided_by"], "exact_corrected");
  EXPECT_EQ(objects[0]["objective_text"], "1E99999");
  EXPECT_TRUE(objects[0]["objective"].is_null());
  EXPECT_EQ(objects[0]["exact"]["objective"], "1" + std::string(99999, '0'));
}

// A file name that is not UTF-8 (Latin-1 "ü") between two good files: its JSON line carries the
// name made valid and its bytes escaped, and the files after it still run.
TEST(BatchJsonTest, NameThatIsNotUtf8KeepsItsBytes) {
  const TTempDir dir;
  const std::string latin1 = "s31_M\xfcller.txt";
  for (const std::string name : {"a.txt", latin1.c_str(), "c.txt"}) {
    WriteBytes(dir.File(name), ReadGolden("example.txt"));
  }

  const TBatchResult result = RunBatch(dir, {"--json", "a.txt", latin1, "c.txt"});

  EXPECT_EQ(result.exitCode, 0) << result.err;
  const std::vector<TJson> objects = JsonLines(result.out);
  ASSERT_EQ(objects.size(), 3u) << result.out;
  EXPECT_EQ(objects[1]["file"], "s31_M\uFFFDller.txt");
  EXPECT_EQ(objects[1]["file_bytes"], "s31_M\\xfcller.txt");
  EXPECT_FALSE(objects[0].contains("file_bytes"));
  for (const TJson& object : objects) EXPECT_EQ(object["status"], "optimal");
  EXPECT_TRUE(FileExists(dir.File(latin1 + ".out")));
}

// Where a run ends in a malformed number, the JSON line says where it stands and what it reads
// (a token of bytes that are no UTF-8 made valid); a file that ends early runs on its zeros
// with a warning; an objective beyond the doubles keeps its value as text; a folder given as a
// file says so.
TEST(BatchJsonTest, PlacesWarningsAndValuesForAGrader) {
  const TTempDir dir;
  WriteBytes(dir.File("comma.txt"), "2 3\n1 2 0 4\n 0 1 1,5 3\n1 1 1\n");
  WriteBytes(dir.File("latin1.txt"), "1 1\n1 1\n\xfc\n");
  WriteBytes(dir.File("header.txt"), "2 3 Zeilen Spalten\n1 2 0 4\n0 1\n");
  WriteBytes(dir.File("counts.txt"), "2");
  WriteBytes(dir.File("huge.txt"), "1 1\n1 1e2000\n1e2000\n");
  std::filesystem::create_directory(dir.File("abgaben"));

  const TBatchResult result = RunBatch(dir, {"--json", "comma.txt", "latin1.txt", "header.txt",
                                             "counts.txt", "huge.txt", "abgaben"});

  EXPECT_EQ(result.exitCode, 1);
  const std::vector<TJson> objects = JsonLines(result.out);
  ASSERT_EQ(objects.size(), 6u) << result.out;
  EXPECT_EQ(objects[0], TJson::parse(R"({"file": "comma.txt", "status": "error", "proven": false,
      "message": "Ungültige numerische Eingabe.", "kind": "format", "line": 3, "column": 6,
      "token": "1,5"})"));
  EXPECT_EQ(objects[1]["line"], 3);
  EXPECT_EQ(objects[1]["column"], 1);
  EXPECT_EQ(objects[1]["token"], "\uFFFD");
  EXPECT_EQ(objects[2]["warnings"],
            TJson::parse(R"(["Datei endet nach 6 von 11 Zahlen; fehlende Werte als 0 gelesen"])"));
  EXPECT_EQ(
      objects[3]["warnings"],
      TJson::parse(
          R"(["Datei endet in der Kopfzeile nach 1 von 2 Anzahlen; fehlende Werte als 0 gelesen"])"));
  EXPECT_EQ(objects[4]["status"], "optimal");
  EXPECT_TRUE(objects[4]["objective"].is_null());
  EXPECT_EQ(objects[4]["objective_text"], "1E4000");
  EXPECT_EQ(objects[5]["message"], "Ist ein Ordner, keine Problemdatei.");
  EXPECT_EQ(objects[5]["kind"], "io");
  EXPECT_EQ(result.err,
            "simplex-batch: comma.txt: Ungültige numerische Eingabe. (Zeile 3, Spalte 6: 1,5)\n"
            "simplex-batch: latin1.txt: Ungültige numerische Eingabe. (Zeile 3, Spalte 1: \xfc)\n"
            "simplex-batch: header.txt: Warnung: Datei endet nach 6 von 11 Zahlen; fehlende Werte "
            "als 0 gelesen\n"
            "simplex-batch: counts.txt: Warnung: Datei endet in der Kopfzeile nach 1 von 2 "
            "Anzahlen; fehlende Werte als 0 gelesen\n"
            "simplex-batch: abgaben: Ist ein Ordner, keine Problemdatei.\n");
}

// Grading a folder that must stay untouched: the run logs go into the folder given, as NAME.out,
// and the panel names them there. "-" reads the problem from standard input, with a run log only
// in that folder.
TEST(BatchLogFolderTest, RunLogsGoIntoTheFolderGiven) {
  const TTempDir dir;
  std::filesystem::create_directory(dir.File("abgaben"));
  std::filesystem::create_directory(dir.File("logs"));
  WriteBytes(dir.File("abgaben/example.txt"), ReadGolden("example.txt"));
  WriteBytes(dir.File("input.txt"), ReadGolden("example.txt"));

  const TBatchResult result = RunBatch(dir, {"--log-dir", "logs", "abgaben/example.txt", "-"}, {},
                                       SIMPLEX_BATCH, dir.File("input.txt"));

  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_FALSE(FileExists(dir.File("abgaben/example.txt.out")));
  for (const char* log : {"logs/example.txt.out", "logs/stdin.out"}) {
    EXPECT_TRUE(SameText(ReadGolden("example.txt.out"), ReadBytes(dir.File(log)))) << log;
  }
  EXPECT_NE(result.out.find("Ausgangsdaten wurden in die Datei " +
                            dir.File("logs/example.txt.out") + " geschrieben !\n"),
            std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("==> - <==\n"), std::string::npos);

  // Without the folder, standard input's run writes no run log anywhere.
  const TBatchResult json =
      RunBatch(dir, {"--json", "-"}, {}, SIMPLEX_BATCH, dir.File("input.txt"));
  EXPECT_EQ(json.exitCode, 0) << json.err;
  const std::vector<TJson> objects = JsonLines(json.out);
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(objects[0]["file"], "-");
  EXPECT_EQ(objects[0]["objective_text"], "3");
  EXPECT_FALSE(FileExists(dir.File("-.out")));

  const TBatchResult wrong = RunBatch(dir, {"--log-dir", "input.txt", "-"});
  EXPECT_EQ(wrong.exitCode, 2);
  EXPECT_EQ(wrong.err.rfind("simplex-batch: input.txt: kein Ordner für die Protokolle\n", 0), 0u)
      << wrong.err;
}

// Messages that help a grader: a run log that cannot be written names its path and, when the run
// logs go next to the files, the option that puts them elsewhere; the folders of --log-dir and
// --report are created when missing; a report that cannot be written says why in words; standard
// input's run without a folder for the run logs does not claim one was written.
TEST(BatchLogFolderTest, MessagesNameTheFileAndTheCause) {
  const TTempDir dir;
  WriteBytes(dir.File("example.txt"), ReadGolden("example.txt"));
  std::filesystem::create_directory(dir.File("example.txt.out"));  // the run log's name taken

  const TBatchResult blocked = RunBatch(dir, {"example.txt"});
  EXPECT_EQ(blocked.exitCode, 1);
  EXPECT_EQ(blocked.out, "");
  const std::string log = dir.File("example.txt.out");
  EXPECT_EQ(blocked.err, "simplex-batch: example.txt: Protokoll " + log +
                             " nicht schreibbar: ist ein Ordner; --log-dir ORDNER schreibt die "
                             "Protokolle in einen anderen Ordner.\n");
  const TBatchResult json = RunBatch(dir, {"--json", "example.txt"});
  const std::vector<TJson> objects = JsonLines(json.out);
  ASSERT_EQ(objects.size(), 1u) << json.out;
  EXPECT_EQ(objects[0]["message"], "Protokoll " + log +
                                       " nicht schreibbar: ist ein Ordner; --log-dir ORDNER "
                                       "schreibt die Protokolle in einen anderen Ordner.");
  EXPECT_EQ(objects[0]["kind"], "access_denied");

  // The folders are made, with the folders above them; the report's name taken by a folder.
  std::filesystem::create_directories(dir.File("neu/berichte/example.txt.html"));
  const TBatchResult made =
      RunBatch(dir, {"--log-dir", "neu/logs/a", "--report", "neu/berichte", "example.txt"});
  EXPECT_EQ(made.exitCode, 1);
  EXPECT_TRUE(
      SameText(ReadGolden("example.txt.out"), ReadBytes(dir.File("neu/logs/a/example.txt.out"))));
  EXPECT_EQ(made.err,
            "simplex-batch: neu/berichte/example.txt.html: Bericht nicht geschrieben: ist "
            "ein Ordner\n");
  const TBatchResult report =
      RunBatch(dir, {"--report=neu/seiten", "--log-dir=neu/logs/a", "example.txt"});
  EXPECT_EQ(report.exitCode, 0) << report.err;
  EXPECT_TRUE(FileExists(dir.File("neu/seiten/example.txt.html")));

  // A folder's name that is taken by a file, or a folder that cannot be made there.
  WriteBytes(dir.File("datei"), "");
  const TBatchResult taken = RunBatch(dir, {"--report", "datei", "example.txt"});
  EXPECT_EQ(taken.exitCode, 2);
  EXPECT_EQ(taken.err.rfind("simplex-batch: datei: kein Ordner für die Berichte\n", 0), 0u)
      << taken.err;
  const TBatchResult below = RunBatch(dir, {"--log-dir", "datei/logs", "example.txt"});
  EXPECT_EQ(below.exitCode, 2);
  EXPECT_EQ(below.err.rfind("simplex-batch: datei/logs: Ordner für die Protokolle nicht anlegbar: "
                            "ein Teil des Pfads ist kein Ordner\n",
                            0),
            0u)
      << below.err;

  // Standard input without a folder for the run logs: the panel says that none was written.
  const TBatchResult input = RunBatch(dir, {"-"}, {}, SIMPLEX_BATCH, dir.File("example.txt"));
  EXPECT_EQ(input.exitCode, 0) << input.err;
  EXPECT_EQ(input.out.find("/dev/null"), std::string::npos) << input.out;
  EXPECT_NE(input.out.find("Kein Protokoll geschrieben (Problem von der Standardeingabe; mit "
                           "--log-dir ORDNER steht es in ORDNER/stdin.out) !\n"),
            std::string::npos)
      << input.out;
}

// Finds a German locale: an installed one, or one compiled into `dir` (used through LOCPATH).
std::optional<std::vector<std::string>> GermanLocaleEnvironment(const TTempDir& dir) {
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"}) {
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    const bool installed = std::setlocale(LC_NUMERIC, name) != nullptr;
    std::setlocale(LC_NUMERIC, saved.c_str());
    if (installed) return std::vector<std::string>{std::string("LC_ALL=") + name};
  }
  const std::string command =
      "localedef -i de_DE -f UTF-8 '" + dir.File("de_DE.UTF-8") + "' >/dev/null 2>&1";
  if (std::system(command.c_str()) == 0 && FileExists(dir.File("de_DE.UTF-8"))) {
    return std::vector<std::string>{"LOCPATH=" + dir.Path(), "LC_ALL=de_DE.UTF-8"};
  }
  return std::nullopt;
}

// The solution listing takes its decimal separator from LC_NUMERIC; the run log keeps the
// point.
TEST(BatchLocaleTest, GermanLocaleListsSolutionWithComma) {
  const TTempDir localeDir;
  const std::optional<std::vector<std::string>> env = GermanLocaleEnvironment(localeDir);
  if (!env) GTEST_SKIP() << "no de_DE locale installed and none can be compiled with localedef";
  const TTempDir dir;
  WriteBytes(dir.File("negative_optimum.txt"), ReadGolden("negative_optimum.txt"));

  const TBatchResult result = RunBatch(dir, {"negative_optimum.txt"}, *env);

  EXPECT_EQ(result.exitCode, 0);
  const std::string expected =
      ReplaceAll(ReplaceAll(ReadGolden("negative_optimum.panel"), "@DIR@", dir.Path()),
                 "  x[1] =  2.5", "  x[1] =  2,5");
  EXPECT_TRUE(SameText(expected, result.out));
  EXPECT_TRUE(SameText(ReadGolden("negative_optimum.txt.out"),
                       ReadBytes(dir.File("negative_optimum.txt.out"))));
}

// A real problem (netlib AFIRO, 27 equations, 51 variables) through the whole road: the
// published optimum in the panel and at the end of the run log, and a listing that names every
// variable exactly once.
TEST(BatchRealProblemTest, AfiroReachesPublishedOptimum) {
  const std::string afiro = std::string(SIMPLEX_TEST_DATA_DIR) + "/afiro.txt";
  ASSERT_TRUE(FileExists(afiro));
  const TTempDir dir;
  WriteBytes(dir.File("afiro.txt"), ReadBytes(afiro));

  const TBatchResult result = RunBatch(dir, {"afiro.txt"});

  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.err, "");
  const std::string heading = "Dieser wird erreicht bei folgendem Lösungsvektor:\n";
  const auto listing = result.out.find(heading);
  ASSERT_NE(listing, std::string::npos) << result.out;
  EXPECT_NE(result.out.rfind("Der optimale Zielfunktionswert ist:   -464.753\n", listing),
            std::string::npos);
  std::vector<int> named(52, 0);
  std::istringstream lines(result.out.substr(listing + heading.size()));
  for (std::string line; std::getline(lines, line);) {
    int index = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "  x[%d] =  ", &index), 1) << line;
    ASSERT_TRUE(index >= 1 && index <= 51) << line;
    ++named[static_cast<std::size_t>(index)];
  }
  EXPECT_EQ(std::count(named.begin() + 1, named.end(), 1), 51);
  const std::string log = ReadBytes(dir.File("afiro.txt.out"));
  const std::string ending =
      "\r\nOptimaler Zielfunktionswert :   -464.753\r\nDieser wird erreicht bei: ....\r\n";
  ASSERT_GE(log.size(), ending.size());
  EXPECT_EQ(log.substr(log.size() - ending.size()), ending);
}

}  // namespace
