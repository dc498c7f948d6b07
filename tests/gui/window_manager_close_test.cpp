// The window under a real window manager (openbox on an Xvfb display of its own, driven by
// wmctrl and xdotool as a user's desktop would be): closing the window while a long exact
// decision runs ends the program within two seconds, and the run log keeps what was written.

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QtTest>
#include <cstdint>
#include <random>
#include <string>

#include "tests/support/test_support.h"

namespace {

// A 45 x 55 problem with 12-digit mantissas and exponents uniform in -300 .. 300, random signs:
// the float run leaves it in doubt and its exact decision takes many seconds. Built from the raw
// words of a seeded mt19937, so that it is the same problem everywhere.
std::string WideExponentProblem() {
  std::mt19937 words(29);
  const auto number = [&words] {
    const std::uint32_t sign = words() % 2;
    const std::uint32_t lead = 1 + words() % 9;
    const std::uint64_t tail = (std::uint64_t{words()} << 32 | words()) % 100000000000ULL;
    const int exponent = static_cast<int>(words() % 601) - 300;
    std::string digits = std::to_string(tail);
    digits.insert(0, 11 - digits.size(), '0');
    return std::string(sign != 0 ? "-" : "") + std::to_string(lead) + "." + digits + "e" +
           std::to_string(exponent);
  };
  const int m = 45;
  const int n = 55;
  std::string text = std::to_string(m) + " " + std::to_string(n) + "\n";
  for (int i = 0; i < m; ++i) {
    for (int j = 0; j <= n; ++j) text += number() + (j < n ? " " : "\n");
  }
  for (int j = 0; j < n; ++j) text += number() + (j + 1 < n ? " " : "\n");
  return text;
}

// Runs `program` with `args` to its end (at most `timeout` ms) under `environment`; its exit
// code, or -1.
int Run(const QString& program, const QStringList& args, const QProcessEnvironment& environment,
        int timeout = 10000, QByteArray* out = nullptr) {
  QProcess process;
  process.setProcessEnvironment(environment);
  process.start(program, args);
  if (!process.waitForFinished(timeout)) {
    process.kill();
    process.waitForFinished();
    return -1;
  }
  if (out != nullptr) *out = process.readAllStandardOutput();
  return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// Stops and reaps `process` when the test ends, however it ends.
class TReaper {
 public:
  explicit TReaper(QProcess& process) : process_(process) {}
  ~TReaper() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished();
    }
  }
  TReaper(const TReaper&) = delete;
  TReaper& operator=(const TReaper&) = delete;

 private:
  QProcess& process_;
};

}  // namespace

class TWindowManagerCloseTest : public QObject {
  Q_OBJECT

 private slots:
  // NOLINTBEGIN(readability-identifier-naming)
  void ClosingByWindowManagerDuringExactDecision();
  // NOLINTEND(readability-identifier-naming)
};

void TWindowManagerCloseTest::ClosingByWindowManagerDuringExactDecision() {
  // A display of its own: Xvfb names the free display it took on its standard output.
  QProcess display;
  const TReaper displayReaper(display);
  display.start(QStringLiteral("Xvfb"),
                {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                 QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                 QStringLiteral("tcp")});
  QVERIFY(display.waitForStarted());
  QByteArray number;
  QTRY_VERIFY_WITH_TIMEOUT((number += display.readAllStandardOutput()).contains('\n'), 20000);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":") + number.trimmed());
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
  environment.remove(QStringLiteral("WAYLAND_DISPLAY"));

  QProcess manager;
  const TReaper managerReaper(manager);
  manager.setProcessEnvironment(environment);
  manager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
  QVERIFY(manager.waitForStarted());
  // wmctrl answers once a window manager runs on the display.
  QTRY_VERIFY_WITH_TIMEOUT(Run(QStringLiteral("wmctrl"), {QStringLiteral("-m")}, environment) == 0,
                           20000);

  TTempDir folder;
  const std::string problem = folder.File("wide.txt");
  WriteBytes(problem, WideExponentProblem());
  const QString log = QString::fromStdString(problem + ".out");

  QProcess window;
  const TReaper windowReaper(window);
  window.setProcessEnvironment(environment);
  window.start(QStringLiteral(SIMPLEX_WINDOW), {QString::fromStdString(problem)});
  QVERIFY(window.waitForStarted());
  QByteArray found;
  QTRY_VERIFY_WITH_TIMEOUT(Run(QStringLiteral("xdotool"),
                               {QStringLiteral("search"), QStringLiteral("--name"),
                                QStringLiteral("^Simplex-Algorithmus")},
                               environment, 10000, &found) == 0,
                           30000);
  const QString id = QString::fromLatin1(found.trimmed().split('\n').constFirst());

  // The float run writes its run log line by line; once it has stopped growing for two seconds
  // with the iterations written, the exact decision runs.
  qint64 size = -1;
  QElapsedTimer unchanged;
  QTRY_VERIFY_WITH_TIMEOUT(
      [&] {
        const qint64 now = QFileInfo(log).size();
        if (now != size) {
          size = now;
          unchanged.start();
          return false;
        }
        return size > 0 && unchanged.elapsed() >= 2000;
      }(),
      120000);
  QCOMPARE(window.state(), QProcess::Running);
  const std::string before = ReadBytes(problem + ".out");
  QVERIFY(before.find("Tausche") != std::string::npos);

  // The window manager's close, as its close button gives it.
  QElapsedTimer sinceClose;
  sinceClose.start();
  QCOMPARE(
      Run(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-c"), id}, environment),
      0);
  const bool ended = window.waitForFinished(30000) && sinceClose.elapsed() < 2000;
  const qint64 closing = sinceClose.elapsed();
  QVERIFY2(ended, qPrintable(QString::number(closing)));
  QCOMPARE(window.exitStatus(), QProcess::NormalExit);
  QCOMPARE(window.exitCode(), 0);

  // The run log keeps what was written, in whole lines, and no result.
  const std::string kept = ReadBytes(problem + ".out");
  QVERIFY(kept.rfind(before, 0) == 0);
  QVERIFY(kept.rfind("Startdaten fuer das Simplex-Verfahren:\r\n", 0) == 0);
  QVERIFY(kept.size() >= 2 && kept.substr(kept.size() - 2) == "\r\n");
  QVERIFY(kept.find("Optimaler Zielfunktionswert") == std::string::npos);
  QVERIFY(kept.find("Zulaessiger Bereich ist leer") == std::string::npos);
  QVERIFY(kept.find("unbeschraenkt") == std::string::npos);
}

QTEST_MAIN(TWindowManagerCloseTest)
#include "window_manager_close_test.moc"
