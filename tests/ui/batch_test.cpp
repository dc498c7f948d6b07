// simplex-batch driven as a program: problem file -> exit code, standard output, standard error
// and run log.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/test_support.h"

namespace {

struct TBatchResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs simplex-batch with `args` in the folder `dir`, with the extra environment `env`
// ("NAME=value" entries, added to the test's own).
TBatchResult RunBatch(const TTempDir& dir, const std::vector<std::string>& args,
                      const std::vector<std::string>& env = {}) {
  const std::string outPath = dir.File(".stdout");
  const std::string errPath = dir.File(".stderr");
  const auto child = [&](int /*reportChannel*/) {
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 ||
        ::chdir(dir.Path().c_str()) != 0) {
      return 127;
    }
    for (const std::string& entry : env) ::putenv(const_cast<char*>(entry.c_str()));
    std::vector<char*> argv{const_cast<char*>(SIMPLEX_BATCH)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(SIMPLEX_BATCH, argv.data());
    return 127;
  };
  TBatchResult result;
  result.exitCode = RunForked(child).exitCode;
  result.out = ReadBytes(outPath);
  result.err = ReadBytes(errPath);
  std::filesystem::remove(outPath);
  std::filesystem::remove(errPath);
  return result;
}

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
  EXPECT_EQ(result.err, row.err);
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
        BatchCase{"malformed", TSetup::Inline, "2 3\n1 2 0 4\n0 1 1,5 3\n1 1 1\n", 1, 0,
                  "Ungültige numerische Eingabe.\n", false},
        BatchCase{"missing", TSetup::Missing, nullptr, 1, 0, "Datei nicht gefunden.\n", false},
        // The run log is unwritable: the panel echo is printed, then the error.
        BatchCase{"full_disk", TSetup::FullDisk, nullptr, 1, 12, "E/A-Fehler 28.\n", false},
        // Special files are refused before a byte is read, instead of blocking or reading
        // forever.
        BatchCase{"fifo", TSetup::Fifo, nullptr, 1, 0, "Dateizugriff verweigert.\n", false},
        BatchCase{"dev_zero", TSetup::DevZero, nullptr, 1, 0, "Dateizugriff verweigert.\n", false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(BatchUsageTest, WithoutExactlyOneArgumentPrintsUsage) {
  const TTempDir dir;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, std::vector<std::string>{"a.txt", "b.txt"}}) {
    SCOPED_TRACE(args.size());
    const TBatchResult result = RunBatch(dir, args);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "Aufruf: simplex-batch PROBLEMDATEI\n");
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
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
