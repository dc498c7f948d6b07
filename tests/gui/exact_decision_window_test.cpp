// The window during a long exact decision: the decision runs off the window's thread, which keeps
// the window painted, its timers running and the busy cursor shown; after a second the panel says
// that the decision runs, until it ends; closing the window ends the run and the program at once
// although the decision's thread still works. The last test ends the application's event loop, so
// this class stands in a program of its own.

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTimer>
#include <QWindow>
#include <QtTest>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "run/exact_in_process.h"
#include "tests/support/test_support.h"
#include "ui/application.h"
#include "ui/exact_off_thread.h"
#include "ui/main_form.h"

namespace {

// A saving in cost of 1E-14 that the acceptance test leaves in doubt: every press asks the exact
// solver, which corrects the float outcome.
constexpr const char* InDoubt = "1 2\n1 1 1\n1 0.99999999999999\n";

// The exact answer in process, held back until the test lets it through.
class TSlowExactSolver final : public IExactSolver {
 public:
  TExactReply Solve(const TExactRequest& request) override {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      ++calls_;
      entered_ = std::chrono::steady_clock::now();
      // Bounded, so that a failed test cannot leave the thread waiting for ever.
      opened_.wait_for(lock, std::chrono::seconds(60), [this] { return open_; });
    }
    return inner_.Solve(request);
  }
  void Open() {
    const std::lock_guard<std::mutex> lock(mutex_);
    open_ = true;
    opened_.notify_all();
  }
  int Calls() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
  }
  // How long the decision has been asked for (zero before it is).
  std::chrono::milliseconds Waiting() {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (calls_ == 0) return std::chrono::milliseconds(0);
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 entered_);
  }

 private:
  TInProcessExactSolver inner_;
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
  int calls_ = 0;
  std::chrono::steady_clock::time_point entered_;
};

QString LastPanelLine(const TForm1& form) {
  return form.ausgabeMemo->document()->lastBlock().text();
}

bool BusyCursor() {
  return QApplication::overrideCursor() != nullptr &&
         QApplication::overrideCursor()->shape() == Qt::WaitCursor;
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

// What a timer saw of the window while the decision was held back.
struct TSeen {
  int ticks = 0;
  bool noticeEarly = false;  // the notice before the decision had waited for 950 ms
  std::chrono::milliseconds noticeAfter{0};
  bool busy = false;
  int paints = 0;
};

}  // namespace

class TExactDecisionWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // NOLINTBEGIN(readability-identifier-naming)
  void cleanup();
  void SlowDecisionKeepsWindowAliveAndLeavesPanelAsSpecified();
  void ClosingDuringDecisionEndsProgramAtOnce();
  // NOLINTEND(readability-identifier-naming)
};

void TExactDecisionWindowTest::cleanup() { SetErrorBox({}); }

// A decision held back for more than a second: meanwhile timers run, the panel is painted, the
// cursor is busy and, from the first second on, the panel's last line is the notice. Once decided,
// the panel holds exactly what the same press holds with an instant decision.
void TExactDecisionWindowTest::SlowDecisionKeepsWindowAliveAndLeavesPanelAsSpecified() {
  std::vector<QString> boxes;
  SetErrorBox([&boxes](QWidget*, const QString&, const QString& text) { boxes.push_back(text); });
  TTempDir folder;
  const std::string problem = folder.File("near.txt");
  WriteBytes(problem, InDoubt);

  TForm1 instant;
  instant.exactSolver = std::make_shared<TInProcessExactSolver>();
  instant.RunProblemFile(QString::fromStdString(problem));
  const QString specified = instant.ausgabeMemo->toPlainText();
  const std::string specifiedLog = ReadBytes(problem + ".out");
  QVERIFY(specified.contains("Gleitkommaergebnis nicht bestätigt; exakt berechnet:"));
  QVERIFY(!specified.contains(ExactDecisionNotice));

  TForm1 form;
  const auto slow = std::make_shared<TSlowExactSolver>();
  form.exactSolver = slow;
  TPaintCounter panelPaints;
  form.ausgabeMemo->viewport()->installEventFilter(&panelPaints);
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));

  TSeen seen;
  QTimer tick;
  tick.setInterval(20);
  connect(&tick, &QTimer::timeout, &form, [&] {
    if (slow->Calls() == 0) return;
    ++seen.ticks;
    const std::chrono::milliseconds waiting = slow->Waiting();
    if (LastPanelLine(form) != ExactDecisionNotice) return;
    seen.noticeEarly = seen.noticeEarly || waiting < std::chrono::milliseconds(950);
    seen.noticeAfter = waiting;
    seen.busy = BusyCursor();
    // The notice is painted before the decision is let through.
    if (seen.paints == 0) {
      seen.paints = panelPaints.paints;
      return;
    }
    if (panelPaints.paints > seen.paints) {
      tick.stop();
      slow->Open();
    }
  });
  tick.start();
  form.RunProblemFile(QString::fromStdString(problem));

  QCOMPARE(slow->Calls(), 1);
  QVERIFY(seen.ticks >= 10);
  QVERIFY(!seen.noticeEarly);
  QVERIFY(seen.noticeAfter >= std::chrono::milliseconds(950));
  QVERIFY(seen.busy);
  QVERIFY(boxes.empty());
  QVERIFY(QApplication::overrideCursor() == nullptr);
  QCOMPARE(form.ausgabeMemo->toPlainText(), specified);
  QCOMPARE(ReadBytes(problem + ".out"), specifiedLog);
  QTRY_COMPARE(ExactDecisionsRunning(), 0);
}

// The window manager's close while the decision is held back ends the run, its run log closed
// with what was written (the float run's lines, no result), and the event loop at once; the
// decision's thread is left to run out.
void TExactDecisionWindowTest::ClosingDuringDecisionEndsProgramAtOnce() {
  std::vector<QString> boxes;
  SetErrorBox([&boxes](QWidget*, const QString&, const QString& text) { boxes.push_back(text); });
  TTempDir folder;
  const std::string problem = folder.File("near.txt");
  WriteBytes(problem, InDoubt);

  TForm1 form;
  const auto slow = std::make_shared<TSlowExactSolver>();
  form.exactSolver = slow;
  auto chooser = std::make_unique<TFakeChooser>();
  chooser->fileName = problem;
  form.dlg_DateiOeffnen = std::move(chooser);
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));

  QElapsedTimer sinceClose;
  QTimer tick;
  tick.setInterval(20);
  connect(&tick, &QTimer::timeout, &form, [&] {
    if (LastPanelLine(form) != ExactDecisionNotice) return;
    tick.stop();
    sinceClose.start();
    form.windowHandle()->close();
  });
  tick.start();
  QTimer::singleShot(0, form.Button1, &QPushButton::click);
  const int exitCode = QApplication::exec();
  const qint64 closing = sinceClose.elapsed();

  QCOMPARE(exitCode, 0);
  QVERIFY(sinceClose.isValid());
  QVERIFY2(closing < 2000, qPrintable(QString::number(closing)));
  QVERIFY(!form.isVisible());
  QVERIFY(boxes.empty());
  QVERIFY(QApplication::overrideCursor() == nullptr);
  QCOMPARE(ExactDecisionsRunning(), 1);
  const std::string log = ReadBytes(problem + ".out");
  QVERIFY(log.rfind("Startdaten fuer das Simplex-Verfahren:\r\n", 0) == 0);
  QVERIFY(log.find("Phase 2") != std::string::npos);
  QVERIFY(log.find("Optimaler Zielfunktionswert") == std::string::npos);
  QVERIFY(log.size() >= 2 && log.substr(log.size() - 2) == "\r\n");

  // The thread runs out on its own once let through (here, so that this program ends cleanly).
  slow->Open();
  QTRY_COMPARE(ExactDecisionsRunning(), 0);
}

QTEST_MAIN(TExactDecisionWindowTest)
#include "exact_decision_window_test.moc"
