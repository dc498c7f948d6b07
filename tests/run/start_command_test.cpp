#include "run/start_command.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "tests/support/child_process.h"
#include "tests/support/test_support.h"

namespace {

// Copies the golden problem <name>.txt into `dir`; returns its path there.
std::string StageProblem(const TTempDir& dir, const std::string& name) {
  const std::string path = dir.File(name + ".txt");
  WriteBytes(path, ReadGolden(name + ".txt"));
  return path;
}

// The golden panel transcript of <name>, its run log placed in `dir`.
std::string GoldenPanel(const std::string& name, const TTempDir& dir) {
  return ReplaceAll(ReadGolden(name + ".panel"), "@DIR@", dir.Path());
}

// The panel echo of the example problem: its first twelve lines.
constexpr int ExampleEchoLines = 12;
// The log echo of the example problem: its first ten lines.
std::string ExampleLogEcho() { return FirstLines(ReadGolden("example.txt.out"), 10, "\r\n"); }

// The window's services for a series of presses.
struct TStartButton {
  TFakeChooser dlg_DateiOeffnen;
  TFakePanel ausgabeMemo;
  TFakeFocus focus;

  void Press(const std::string& fileName) {
    dlg_DateiOeffnen.fileName = fileName;
    RunStartCommand(dlg_DateiOeffnen, ausgabeMemo, focus);
  }
  std::string Panel() const { return JoinLines(ausgabeMemo.lines); }
};

// --- Whole runs against the golden run logs and panel transcripts ---------------------------

class GoldenRunTest : public ::testing::TestWithParam<const char*> {};

TEST_P(GoldenRunTest, WritesRunLogAndPanelTranscript) {
  const std::string name = GetParam();
  const TTempDir dir;
  TStartButton start;
  start.ausgabeMemo.AddLine("Zeile eines frueheren Laufs");

  start.Press(StageProblem(dir, name));

  EXPECT_TRUE(SameText(GoldenPanel(name, dir), start.Panel()));
  EXPECT_TRUE(SameText(ReadGolden(name + ".txt.out"), ReadBytes(dir.File(name + ".txt.out"))));
  EXPECT_EQ(start.focus.calls, 1);
}

INSTANTIATE_TEST_SUITE_P(Golden, GoldenRunTest,
                         ::testing::Values("example", "infeasible", "unbounded",
                                           "negative_optimum"),
                         [](const auto& row) { return std::string(row.param); });

// Presses on the same folder: each press replaces its run log (a longer old file included) and
// the panel, and starts from a fresh workspace, whatever the press before it held.
TEST(StartCommandTest, LaterPressesReplaceRunLogAndPanel) {
  const TTempDir dir;
  const std::string example = StageProblem(dir, "example");
  const std::string smaller = StageProblem(dir, "negative_optimum");
  WriteBytes(example + ".out", std::string(5000, 'x'));
  TStartButton start;

  for (const std::string name : {"example", "negative_optimum", "example"}) {
    SCOPED_TRACE(name);
    start.Press(name == "example" ? example : smaller);
    EXPECT_TRUE(SameText(GoldenPanel(name, dir), start.Panel()));
    EXPECT_TRUE(SameText(ReadGolden(name + ".txt.out"), ReadBytes(dir.File(name + ".txt.out"))));
  }
  EXPECT_EQ(start.focus.calls, 3);
}

// --- The echo of unusual shapes ----------------------------------------------------------

struct EchoCase {
  const char* name;
  const char* problem;
  std::vector<std::string> panelEcho;  // the panel up to the empty line after the echo
  std::string logEcho;                 // the first bytes of the run log
};

void PrintTo(const EchoCase& row, std::ostream* os) { *os << row.name; }

class EchoTest : public ::testing::TestWithParam<EchoCase> {};

TEST_P(EchoTest, EchoesProblemToPanelAndRunLog) {
  const EchoCase& row = GetParam();
  const TTempDir dir;
  const std::string problem = dir.File("p.txt");
  WriteBytes(problem, row.problem);
  TStartButton start;
  try {
    start.Press(problem);
  } catch (const EError&) {
    // How the solver treats such a shape is its own concern; the echo comes before it.
  }
  std::vector<std::string> expected = row.panelEcho;
  expected.push_back("Ausgangsdaten wurden in die Datei " + problem + ".out geschrieben !");
  expected.push_back("");
  ASSERT_GE(start.ausgabeMemo.lines.size(), expected.size());
  EXPECT_TRUE(
      SameText(JoinLines(expected), FirstLines(start.Panel(), static_cast<int>(expected.size()))));
  const std::string log = ReadBytes(problem + ".out");
  EXPECT_TRUE(SameText(row.logEcho, log.substr(0, row.logEcho.size())));
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, EchoTest,
    ::testing::Values(
        EchoCase{"no_rows",
                 "0 2\n3 4\n",
                 {"Startdaten fuer das Simplex-Verfahren:", "", "Zeilen:  0", "Spalten: 2", "",
                  "So sieht nun die Matrix aus:", "",
                  "Kostenvektor : ", "            3.00            4.00", ""},
                 "Startdaten fuer das Simplex-Verfahren:\r\nZeilen:     0\r\nSpalten:    2\r\n"
                 "Kostenvektor : \r\n 1.      3.000\r\n 2.      4.000\r\n\r\n"},
        EchoCase{"no_columns",
                 "2 0\n5\n-1.5\n",
                 {"Startdaten fuer das Simplex-Verfahren:", "", "Zeilen:  2", "Spalten: 0", "",
                  "So sieht nun die Matrix aus:", "           5.0000", "          -1.5000", "",
                  "Kostenvektor : ", "", ""},
                 "Startdaten fuer das Simplex-Verfahren:\r\nZeilen:     2\r\nSpalten:    0\r\n"
                 " :        5.000\r\n :       -1.500\r\nKostenvektor : \r\n\r\n"},
        // A negative coefficient fills its field; one too wide for it widens the line.
        EchoCase{
            "negative_and_wide_values",
            "1 2\n-1.5 123456.789 7\n-0 2\n",
            {"Startdaten fuer das Simplex-Verfahren:", "", "Zeilen:  1", "Spalten: 2", "",
             "So sieht nun die Matrix aus:", "           -1.50       123456.79           7.0000",
             "", "Kostenvektor : ", "           -0.00            2.00", ""},
            "Startdaten fuer das Simplex-Verfahren:\r\nZeilen:     1\r\nSpalten:    2\r\n"
            " -1.50 123456.79  :        7.000\r\nKostenvektor : \r\n 1.     -0.000\r\n"
            " 2.      2.000\r\n\r\n"}),
    [](const auto& row) { return std::string(row.param.name); });

// --- Cancel and failures before the run log exists ---------------------------------------

TEST(StartCommandTest, CancelledTwiceOnlyAddsTwoLinesEachTime) {
  const TTempDir dir;
  TStartButton start;
  start.ausgabeMemo.AddLine("vom Benutzer getippt");
  start.dlg_DateiOeffnen.confirm = false;

  start.Press(dir.File("p.txt"));
  start.Press(dir.File("p.txt"));

  EXPECT_EQ(start.ausgabeMemo.lines,
            (std::vector<std::string>{"vom Benutzer getippt", "File existiert nicht !", "",
                                      "File existiert nicht !", ""}));
  EXPECT_EQ(start.focus.calls, 2);
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

struct ReadFailureCase {
  const char* name;
  std::optional<std::string> problem;  // nullopt: the file does not exist
  int code;
  const char* message;
};

void PrintTo(const ReadFailureCase& row, std::ostream* os) { *os << row.name; }

class ReadFailureTest : public ::testing::TestWithParam<ReadFailureCase> {};

// A file that cannot be read ends the press before the run log: the panel keeps the earlier
// press's lines, an old run log of that name is not touched, and the focus step is skipped.
TEST_P(ReadFailureTest, KeepsPanelAndCreatesNoRunLog) {
  const ReadFailureCase& row = GetParam();
  const TTempDir dir;
  TStartButton start;
  start.Press(StageProblem(dir, "example"));
  const std::vector<std::string> earlier = start.ausgabeMemo.lines;
  const std::string bad = dir.File("bad.txt");
  if (row.problem) {
    WriteBytes(bad, *row.problem);
    WriteBytes(bad + ".out", "alter Lauf\r\n");
  }

  EXPECT_IO_ERROR(start.Press(bad), row.code, row.message);

  EXPECT_EQ(start.ausgabeMemo.lines, earlier);
  EXPECT_EQ(start.focus.calls, 1);
  if (row.problem) {
    EXPECT_EQ(ReadBytes(bad + ".out"), "alter Lauf\r\n");
  } else {
    EXPECT_FALSE(FileExists(bad + ".out"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ReadFailureTest,
    ::testing::Values(ReadFailureCase{"malformed_number", "2 3\n1 2 0 4\n0 1 1,5 3\n1 1 1\n",
                                      IoInvalidNumericInput, "Ungültige numerische Eingabe"},
                      ReadFailureCase{"missing_file", std::nullopt, IoFileNotFound,
                                      "Datei nicht gefunden"}),
    [](const auto& row) { return std::string(row.param.name); });

// --- Failures of the run log -------------------------------------------------------------

// The run log cannot be created in a write-protected folder: error 5 after the read, the
// panel keeps its earlier lines. Runs as user 65534, since root may write anywhere.
TEST(StartCommandTest, ReadOnlyFolderForRunLogKeepsPanel) {
  const TTempDir dir;
  const std::string folder = dir.File("schreibgeschuetzt");
  std::filesystem::create_directory(folder);
  const std::string problem = folder + "/example.txt";
  WriteBytes(problem, ReadGolden("example.txt"));
  ::chmod(dir.Path().c_str(), 0755);
  ::chmod(problem.c_str(), 0644);
  ::chmod(folder.c_str(), 0555);

  RunInChild([&](std::vector<std::string>& failures) {
    if (!DropPrivileges()) {
      failures.push_back("skip: cannot drop privileges to user 65534");
      return;
    }
    if (::access(problem.c_str(), R_OK) != 0) {
      failures.push_back("skip: the temporary folder is not readable for user 65534");
      return;
    }
    if (::access(folder.c_str(), W_OK) == 0) {
      failures.push_back("skip: the folder stays writable for this user");
      return;
    }
    TStartButton start;
    start.ausgabeMemo.AddLine("Zeile eines frueheren Laufs");
    Check(failures,
          RaisesIoError([&] { start.Press(problem); }, IoAccessDenied, "Dateizugriff verweigert"));
    Check(failures,
          start.ausgabeMemo.lines == std::vector<std::string>{"Zeile eines frueheren Laufs"},
          "the panel changed");
    Check(failures, start.focus.calls == 0, "the focus step ran");
    Check(failures, !FileExists(problem + ".out"), "a run log appeared");
  });
}

// Every write of the log echo fails (the disk is full): the error ends the press with the
// panel echo shown, before the line that says the data were written.
TEST(StartCommandTest, FullDiskEndsPressAfterPanelEcho) {
  if (!FileExists("/dev/full")) GTEST_SKIP() << "no /dev/full on this machine";
  const TTempDir dir;
  const std::string problem = StageProblem(dir, "example");
  std::filesystem::create_symlink("/dev/full", problem + ".out");
  TStartButton start;

  EXPECT_IO_ERROR(start.Press(problem), 28, "E/A-Fehler 28");

  EXPECT_TRUE(SameText(FirstLines(GoldenPanel("example", dir), ExampleEchoLines), start.Panel()));
  EXPECT_EQ(start.focus.calls, 0);
}

// The file size limit lets the log echo and one byte more through, so the first line of
// phase 1 fails when the log is next handed to the system (before the panel's next line): the
// run ends there, the run log keeps exactly what the system took, the panel shows no more than
// the announcement of phase 1, and the error reaches the caller.
TEST(StartCommandTest, WriteFailingMidwayKeepsLogAndReportsNoResult) {
  const TTempDir dir;
  const std::string problem = StageProblem(dir, "example");
  const std::string echo = ExampleLogEcho();
  const std::string expectedStart = FirstLines(GoldenPanel("example", dir), ExampleEchoLines + 3);

  RunInChild([&](std::vector<std::string>& failures) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{echo.size() + 1, echo.size() + 1};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
      failures.push_back("skip: cannot limit the file size");
      return;
    }
    TStartButton start;
    Check(failures, RaisesIoError([&] { start.Press(problem); }, EFBIG,
                                  "E/A-Fehler " + std::to_string(EFBIG)));
    Check(failures, start.Panel().rfind(expectedStart, 0) == 0, "the panel lacks the echo");
    const std::vector<std::string>& lines = start.ausgabeMemo.lines;
    Check(failures, !lines.empty() && lines.back() == "Phase 1 wird gestartet !",
          "the panel does not end with the announcement of phase 1");
    Check(failures, start.focus.calls == 0, "the focus step ran");
    const std::string log = ReadBytes(problem + ".out");
    Check(failures, log == echo + "P",
          "the run log holds " + std::to_string(log.size()) + " bytes");
  });
}

}  // namespace

// The dialog's own arithmetic is none of the run's business: a fault flag that the dialog left
// behind must not end the run as a floating-point error.
TEST(StartCommandTest, FaultFlagsLeftByTheDialogDoNotEndTheRun) {
  const TTempDir dir;
  TFakeChooser chooser;
  chooser.action = [] {
    volatile long double zero = 0.0L;
    volatile long double undefined = zero / zero;  // raises the invalid-operation flag
    (void)undefined;
  };
  chooser.fileName = StageProblem(dir, "example");
  TFakePanel panel;
  TFakeFocus focus;
  RunStartCommand(chooser, panel, focus);
  EXPECT_TRUE(SameText(GoldenPanel("example", dir), JoinLines(panel.lines)));
  EXPECT_EQ(focus.calls, 1);
}
