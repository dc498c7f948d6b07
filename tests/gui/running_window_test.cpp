// The window during a long run: it shows the busy cursor and keeps painting itself, input waits,
// and closing it ends the run (the run log closed with what was written) and the program.
// Each test ends the application's event loop, so this class stands in a program of its own.

#include <QApplication>
#include <QCursor>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <QtTest>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "tests/support/test_support.h"
#include "ui/application.h"
#include "ui/main_form.h"

namespace {

// The Klee-Minty cube with `n` variables and n slacks: min -sum 2^(n-j) x_j subject to
// sum_{j<i} 2^(i-j+1) x_j + x_i + s_i = 5^i. The most negative reduced cost visits all 2^n
// corners, so the run meets the iteration limit only after many seconds of work.
std::string KleeMintyCube(int n) {
  std::string text = std::to_string(n) + " " + std::to_string(2 * n) + "\n";
  std::uint64_t fivePower = 1;
  for (int i = 1; i <= n; ++i) {
    fivePower *= 5;
    for (int j = 1; j <= 2 * n; ++j) {
      std::uint64_t entry = 0;
      if (j < i) entry = std::uint64_t{1} << (i - j + 1);
      if (j == i || j == n + i) entry = 1;
      text += std::to_string(entry) + " ";
    }
    text += std::to_string(fivePower) + "\n";
  }
  for (int j = 1; j <= n; ++j) text += "-" + std::to_string(std::uint64_t{1} << (n - j)) + " ";
  for (int j = 1; j <= n; ++j) text += "0 ";
  return text + "\n";
}

// Whether the process holds `path` open.
bool HeldOpen(const std::string& path) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code failed;
    if (std::filesystem::read_symlink(entry.path(), failed) == path) return true;
  }
  return false;
}

// Counts the paint events of a widget.
class TPaintCounter : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return QObject::eventFilter(watched, event);
  }
  int paints = 0;
};

}  // namespace

class TRunningWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // NOLINTBEGIN(readability-identifier-naming)
  void ClosingDuringRunEndsRunAndProgram();
  // NOLINTEND(readability-identifier-naming)
};

// The user starts a long run and closes the window while it computes (as the window manager's
// close button or Alt+F4 do). Meanwhile the cursor shows the run is busy and the panel is
// painted with the lines added so far.
void TRunningWindowTest::ClosingDuringRunEndsRunAndProgram() {
  std::vector<QString> boxes;
  SetErrorBox([&boxes](QWidget*, const QString&, const QString& text) { boxes.push_back(text); });
  TTempDir folder;
  const std::string problem = folder.File("klee_minty.txt");
  WriteBytes(problem, KleeMintyCube(25));

  TForm1 form;
  auto chooser = std::make_unique<TFakeChooser>();
  TFakeChooser& choice = *chooser;
  form.dlg_DateiOeffnen = std::move(chooser);
  choice.fileName = problem;
  bool running = false;
  choice.action = [&running] { running = true; };
  TPaintCounter panelPaints;
  form.ausgabeMemo->viewport()->installEventFilter(&panelPaints);
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));

  // Timers run during the run only when the run lets the window see its events.
  int ticksDuringRun = 0;
  bool busyDuringRun = false;
  int paintsBeforeClose = 0;
  bool logOpenBeforeClose = false;
  QTimer tick;
  tick.setInterval(20);
  connect(&tick, &QTimer::timeout, &form, [&] {
    if (!running || ++ticksDuringRun < 5) return;
    tick.stop();
    busyDuringRun = QApplication::overrideCursor() != nullptr &&
                    QApplication::overrideCursor()->shape() == Qt::WaitCursor;
    paintsBeforeClose = panelPaints.paints;
    logOpenBeforeClose = HeldOpen(problem + ".out");
    // The window manager's close: a close event from the window system.
    form.windowHandle()->close();
  });
  tick.start();
  // Should the close not end the run, the iteration limit would, some seconds later.
  QTimer::singleShot(0, form.Button1, &QPushButton::click);
  const int exitCode = QApplication::exec();

  QCOMPARE(exitCode, 0);
  QCOMPARE(ticksDuringRun, 5);
  QVERIFY(busyDuringRun);
  QVERIFY(paintsBeforeClose > 0);
  QVERIFY(logOpenBeforeClose);
  QVERIFY(!form.isVisible());
  QVERIFY(boxes.empty());
  QVERIFY(QApplication::overrideCursor() == nullptr);
  // The run log is closed and holds whole lines up to the close, and no result.
  const std::string log = ReadBytes(problem + ".out");
  QVERIFY(!HeldOpen(problem + ".out"));
  QVERIFY(log.rfind("Startdaten fuer das Simplex-Verfahren:\r\n", 0) == 0);
  QVERIFY(log.size() >= 2 && log.substr(log.size() - 2) == "\r\n");
  QVERIFY(log.find("Optimaler Zielfunktionswert") == std::string::npos);
  const QString panel = form.ausgabeMemo->toPlainText();
  QVERIFY(panel.contains("Phase 1 wird gestartet !"));
  QVERIFY(!panel.contains("Simplex beendet !"));
  SetErrorBox({});
}

QTEST_MAIN(TRunningWindowTest)
#include "running_window_test.moc"
