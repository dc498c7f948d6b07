#include "ui/start_command.h"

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
#include "tests/support/test_support.h"

namespace {

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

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

// The first `count` lines of a transcript stored one line per "\n".
std::string FirstLines(const std::string& text, int count) {
  std::size_t end = 0;
  for (int k = 0; k < count && end != std::string::npos; ++k) {
    end = text.find('\n', end);
    if (end != std::string::npos) ++end;
  }
  return end == std::string::npos ? text : text.substr(0, end);
}

// The panel echo of the example problem: its first twelve lines.
constexpr int ExampleEchoLines = 12;
// The log echo of the example problem: its first ten lines.
std::string ExampleLogEcho() {
  const std::string log = ReadGolden("example.txt.out");
  std::size_t end = 0;
  for (int k = 0; k < 10; ++k) end = log.find("\r\n", end) + 2;
  return log.substr(0, end);
}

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

// Runs `check` in a forked child (optionally as the unprivileged user 65534) and returns what
// it reports: "" when all was as expected, "SKIP: reason", or a description of the fault.
std::string RunInChild(const std::function<std::string()>& check, bool dropPrivileges) {
  int channel[2];
  if (::pipe(channel) != 0) return "pipe failed";
  const pid_t child = ::fork();
  if (child < 0) return "fork failed";
  if (child == 0) {
    ::close(channel[0]);
    std::string report;
    if (dropPrivileges && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
      report = "SKIP: cannot drop privileges to user 65534";
    } else {
      try {
        report = check();
      } catch (const std::exception& error) {
        report = std::string("unexpected error: ") + error.what();
      }
    }
    const ssize_t ignored = ::write(channel[1], report.data(), report.size());
    (void)ignored;
    ::_exit(0);
  }
  ::close(channel[1]);
  std::string report;
  char buffer[256];
  for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;) {
    report.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status)) return "the child ended abnormally: status " + std::to_string(status);
  return report;
}

// Describes an I/O error that differs from the expected code and message; "" when it matches.
std::string CheckIoError(const std::function<void()>& run, int code, const std::string& message) {
  try {
    run();
  } catch (const EInOutError& error) {
    if (error.Code() == code && error.Message() == message) return "";
    return "got I/O error " + std::to_string(error.Code()) + " \"" + error.Message() + "\"";
  }
  return "no I/O error was raised";
}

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

  EXPECT_EQ(CheckIoError([&] { start.Press(bad); }, row.code, row.message), "");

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

  const std::string report = RunInChild(
      [&]() -> std::string {
        if (::access(problem.c_str(), R_OK) != 0) {
          return "SKIP: the temporary folder is not readable for user 65534";
        }
        if (::access(folder.c_str(), W_OK) == 0) {
          return "SKIP: the folder stays writable for this user";
        }
        TStartButton start;
        start.ausgabeMemo.AddLine("Zeile eines frueheren Laufs");
        std::string fault =
            CheckIoError([&] { start.Press(problem); }, IoAccessDenied, "Dateizugriff verweigert");
        if (start.ausgabeMemo.lines != std::vector<std::string>{"Zeile eines frueheren Laufs"}) {
          fault += " the panel changed;";
        }
        if (start.focus.calls != 0) fault += " the focus step ran;";
        if (FileExists(problem + ".out")) fault += " a run log appeared;";
        return fault;
      },
      /*dropPrivileges=*/true);

  if (report.rfind("SKIP: ", 0) == 0) GTEST_SKIP() << report.substr(6);
  EXPECT_EQ(report, "");
}

// Every write of the log echo fails (the disk is full): the error ends the press with the
// panel echo shown, before the line that says the data were written.
TEST(StartCommandTest, FullDiskEndsPressAfterPanelEcho) {
  if (!FileExists("/dev/full")) GTEST_SKIP() << "no /dev/full on this machine";
  const TTempDir dir;
  const std::string problem = StageProblem(dir, "example");
  std::filesystem::create_symlink("/dev/full", problem + ".out");
  TStartButton start;

  EXPECT_EQ(CheckIoError([&] { start.Press(problem); }, 28, "E/A-Fehler 28"), "");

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

  const std::string report = RunInChild(
      [&]() -> std::string {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{echo.size() + 1, echo.size() + 1};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return "SKIP: cannot limit the file size";
        TStartButton start;
        std::string fault = CheckIoError([&] { start.Press(problem); }, EFBIG,
                                         "E/A-Fehler " + std::to_string(EFBIG));
        const std::string panel = start.Panel();
        if (panel.rfind(expectedStart, 0) != 0) fault += " the panel lacks the echo;";
        const std::vector<std::string>& lines = start.ausgabeMemo.lines;
        if (lines.empty() || lines.back() != "Phase 1 wird gestartet !") {
          fault += " the panel does not end with the announcement of phase 1;";
        }
        if (start.focus.calls != 0) fault += " the focus step ran;";
        const std::string log = ReadBytes(problem + ".out");
        if (log != echo + "P")
          fault += " the run log holds " + std::to_string(log.size()) + " bytes;";
        return fault;
      },
      /*dropPrivileges=*/false);

  if (report.rfind("SKIP: ", 0) == 0) GTEST_SKIP() << report.substr(6);
  EXPECT_EQ(report, "");
}

}  // namespace

// The dialog's own arithmetic is none of the run's business: a fault flag that the dialog left
// behind must not end the run as a floating-point error.
TEST(StartCommandTest, FaultFlagsLeftByTheDialogDoNotEndTheRun) {
  class TFaultyChooser : public TFakeChooser {
   public:
    bool Execute() override {
      volatile long double zero = 0.0L;
      volatile long double undefined = zero / zero;  // raises the invalid-operation flag
      (void)undefined;
      return TFakeChooser::Execute();
    }
  };
  const TTempDir dir;
  TFaultyChooser chooser;
  chooser.fileName = StageProblem(dir, "example");
  TFakePanel panel;
  TFakeFocus focus;
  RunStartCommand(chooser, panel, focus);
  EXPECT_TRUE(SameText(GoldenPanel("example", dir), JoinLines(panel.lines)));
  EXPECT_EQ(focus.calls, 1);
}
