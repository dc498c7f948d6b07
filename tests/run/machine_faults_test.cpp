// Faults of the machine under a running Start command: a disk that fills up while the run log
// is written, a folder made read-only between the read and the write, a problem file that
// vanishes between the choice and the read. Each must end the command with its I/O error,
// leave no file open and report nothing as a success.

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "run/start_command.h"
#include "tests/support/child_process.h"
#include "tests/support/test_support.h"

namespace {

// A feasible 40 x 60 problem (b = A.1, c > 0) whose run log is a few hundred kilobytes:
// phase 1 needs dozens of iterations, each reported in 17 blocks of columns.
std::string LargeProblem() {
  std::string text = "40 60\n";
  for (int i = 1; i <= 40; ++i) {
    int sum = 0;
    for (int j = 1; j <= 60; ++j) {
      const int a = (i * 7 + j * 13 + i * j) % 19 - 9;
      sum += a;
      text += std::to_string(a) + " ";
    }
    text += std::to_string(sum) + "\n";
  }
  for (int j = 1; j <= 60; ++j) text += std::to_string(j % 5 + 1) + " ";
  return text + "\n";
}

// What a run ended by an error must look like: the error, the panel without any result, no
// focus step, no file left open.
struct TFaultyRun {
  std::string error = "<none>";
  std::vector<std::string> panel;
  int focusCalls = 0;
  int leakedFiles = 0;
};

TFaultyRun RunExpectingError(TFakeChooser& chooser, std::vector<std::string> earlierPanel) {
  TFaultyRun run;
  TFakePanel panel;
  panel.lines = std::move(earlierPanel);
  TFakeFocus focus;
  const int before = OpenFileCount();
  try {
    RunStartCommand(chooser, panel, focus);
  } catch (const EError& e) {
    run.error = e.Message();
  }
  run.leakedFiles = OpenFileCount() - before;
  run.panel = panel.lines;
  run.focusCalls = focus.calls;
  return run;
}

bool ReportsSuccess(const std::vector<std::string>& panel) {
  for (const auto& line : panel) {
    if (line == "Simplex beendet !" || line.rfind("Der optimale Zielfunktionswert", 0) == 0 ||
        line == "Zulaessiger Bereich ist leer !" ||
        line == "Ziefunktion ist nach unten unbeschraenkt !") {
      return true;
    }
  }
  return false;
}

}  // namespace

// The disk fills up while the run log is written: a 64 KiB file system holds the problem and
// the first part of a run log of more than twice that size. The run ends with the system's error
// code for a full disk (ENOSPC), raised when the buffered log is next handed to the system, the
// log on disk is exactly the part that fitted, and no result is reported.
TEST(MachineFaultsTest, FullDiskMidRunEndsWithIoErrorAndKeepsLogPrefix) {
  TTempDir normal;
  TTempDir small;
  RunInChild([&](std::vector<std::string>& failures) {
    // The whole run log on an ordinary disk, for comparison.
    const std::string problem = LargeProblem();
    WriteBytes(normal.File("lp.txt"), problem);
    TFakeChooser fullChooser;
    fullChooser.fileName = normal.File("lp.txt");
    TFakePanel fullPanel;
    TFakeFocus fullFocus;
    try {
      RunStartCommand(fullChooser, fullPanel, fullFocus);
    } catch (const EError& e) {
      failures.push_back(std::string("the run on an ordinary disk failed: ") + e.what());
      return;
    }
    const std::string fullLog = ReadBytes(normal.File("lp.txt.out"));
    Check(failures, fullLog.size() > 2 * 64 * 1024,
          "the run log is too small (" + std::to_string(fullLog.size()) +
              " bytes) to fill the disk mid-run");

    // A private mount namespace with a small tmpfs over the second folder.
    const int flags = ::geteuid() == 0 ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS;
    if (::unshare(flags) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", small.Path().c_str(), "tmpfs", 0, "size=64k") != 0) {
      failures.push_back(std::string("skip: cannot mount a small tmpfs here: ") +
                         std::strerror(errno));
      return;
    }
    WriteBytes(small.File("lp.txt"), problem);
    TFakeChooser chooser;
    chooser.fileName = small.File("lp.txt");
    const TFaultyRun run = RunExpectingError(chooser, {});
    Check(failures, run.error == "E/A-Fehler " + std::to_string(ENOSPC), "error: " + run.error);
    Check(failures, !run.panel.empty() && run.panel[0] == "Startdaten fuer das Simplex-Verfahren:",
          "the panel does not show the echo");
    Check(failures, !ReportsSuccess(run.panel), "the panel reports a result");
    Check(failures, run.focusCalls == 0, "the focus step ran");
    Check(failures, run.leakedFiles == 0, "a file was left open");
    const std::string log = ReadBytes(small.File("lp.txt.out"));
    Check(failures,
          !log.empty() && log.size() < fullLog.size() && fullLog.compare(0, log.size(), log) == 0,
          "the run log on the full disk (" + std::to_string(log.size()) +
              " bytes) is not a proper prefix of the whole log");
    ::umount(small.Path().c_str());
  });
}

// The folder becomes read-only after the choice: the problem file can still be read, the run
// log cannot be created ("Dateizugriff verweigert"), and the panel keeps its earlier lines.
// A read-only run log of an earlier press is refused the same way and stays as it was.
TEST(MachineFaultsTest, ReadOnlyFolderOrLogRefusesTheRunLog) {
  struct TCase {
    const char* name;
    bool folderReadOnly;
  };
  for (const TCase row :
       {TCase{"folder made read-only", true}, TCase{"old log read-only", false}}) {
    SCOPED_TRACE(row.name);
    RunInChild([&](std::vector<std::string>& failures) {
      if (!DropPrivileges()) {
        failures.push_back("skip: cannot drop root privileges");
        return;
      }
      TTempDir dir;  // created by the unprivileged user
      WriteBytes(dir.File("lp.txt"), "2 3\n1 2 0 4\n0 1 1 3\n1 1 1\n");
      if (!row.folderReadOnly) {
        WriteBytes(dir.File("lp.txt.out"), "old log\r\n");
        ::chmod(dir.File("lp.txt.out").c_str(), 0444);
      }
      TFakeChooser chooser;
      chooser.fileName = dir.File("lp.txt");
      chooser.action = [&] {
        if (row.folderReadOnly) ::chmod(dir.Path().c_str(), 0555);
      };
      const TFaultyRun run = RunExpectingError(chooser, {"earlier line"});
      ::chmod(dir.Path().c_str(), 0755);
      Check(failures, ::access(dir.File("lp.txt").c_str(), R_OK) == 0,
            "the problem file is not readable (the fault would be another)");
      Check(failures, run.error == "Dateizugriff verweigert", "error: " + run.error);
      Check(failures, run.panel == std::vector<std::string>{"earlier line"}, "the panel changed");
      Check(failures, run.focusCalls == 0, "the focus step ran");
      Check(failures, run.leakedFiles == 0, "a file was left open");
      if (row.folderReadOnly) {
        Check(failures, !FileExists(dir.File("lp.txt.out")), "a run log was created");
      } else {
        Check(failures, ReadBytes(dir.File("lp.txt.out")) == "old log\r\n",
              "the old run log changed");
      }
    });
  }
}

// The problem file vanishes between the choice and the read: the error of the missing file
// (or of the missing folder, or of a folder in the file's place), no run log, the panel as it
// was.
TEST(MachineFaultsTest, ProblemFileVanishingAfterTheChoiceEndsWithoutRunLog) {
  struct TCase {
    const char* name;
    std::function<void(const TTempDir&)> vanish;
    const char* error;
  };
  const std::vector<TCase> cases = {
      {"file deleted", [](const TTempDir& d) { std::filesystem::remove(d.File("sub/lp.txt")); },
       "Datei nicht gefunden"},
      {"folder deleted", [](const TTempDir& d) { std::filesystem::remove_all(d.File("sub")); },
       "Ungültiger Dateiname"},
      {"folder in its place",
       [](const TTempDir& d) {
         std::filesystem::remove(d.File("sub/lp.txt"));
         std::filesystem::create_directory(d.File("sub/lp.txt"));
       },
       "Dateizugriff verweigert"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    TTempDir dir;
    std::filesystem::create_directory(dir.File("sub"));
    WriteBytes(dir.File("sub/lp.txt"), "2 3\n1 2 0 4\n0 1 1 3\n1 1 1\n");
    TFakeChooser chooser;
    chooser.fileName = dir.File("sub/lp.txt");
    chooser.action = [&] { row.vanish(dir); };
    const TFaultyRun run = RunExpectingError(chooser, {"earlier line", ""});
    EXPECT_EQ(run.error, row.error);
    EXPECT_EQ(chooser.executions, 1);
    EXPECT_EQ(run.panel, (std::vector<std::string>{"earlier line", ""}));
    EXPECT_EQ(run.focusCalls, 0);
    EXPECT_EQ(run.leakedFiles, 0);
    EXPECT_FALSE(FileExists(dir.File("sub/lp.txt.out")));
  }
}
