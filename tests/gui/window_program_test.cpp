// The program simplex as started from a shell or a file manager: its options, a problem file on
// the command line, and no display to show the window on.

#include <QProcess>
#include <QProcessEnvironment>
#include <QtTest>
#include <string>

#include "tests/support/test_support.h"

namespace {

// The initial values stand for a run that gave no result: an exit code of -1 and CrashExit match
// none of the outcomes the tests expect, so a hung program fails the first comparison.
struct TFinished {
  int exitCode = -1;
  QProcess::ExitStatus status = QProcess::CrashExit;
  QString out;
  QString err;
};

// Runs the window program with `args` and `environment` to its end.
TFinished RunWindowProgram(const QStringList& args, const QProcessEnvironment& environment) {
  QProcess program;
  program.setProcessEnvironment(environment);
  program.start(QStringLiteral(SIMPLEX_WINDOW), args);
  TFinished finished;
  // False after 30 seconds, but also when the program could not be started. After kill() the
  // second wait lets the process end before `program` is destroyed.
  if (!program.waitForFinished(30000)) {
    program.kill();
    program.waitForFinished();
    return finished;
  }
  finished.exitCode = program.exitCode();
  finished.status = program.exitStatus();
  // Decoded as UTF-8 because the German texts hold umlauts and typographic quotes, which the tests
  // compare character by character.
  finished.out = QString::fromUtf8(program.readAllStandardOutput());
  finished.err = QString::fromUtf8(program.readAllStandardError());
  return finished;
}

// The caller's environment stays otherwise intact. QT_QPA_PLATFORM goes too, since a value such as
// "offscreen" would let Qt open a window with no display at all.
QProcessEnvironment WithoutDisplay() {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    environment.remove(QString::fromLatin1(name));
  }
  return environment;
}

}  // namespace

// Qt Test runs each private slot as a test. A slot with the suffix _data runs first and fills the
// table, then its test runs once per row and fetches the columns by name.
class TWindowProgramTest : public QObject {
  Q_OBJECT

 private slots:
  // NOLINTBEGIN(readability-identifier-naming)
  void HelpAndVersionNeedNoDisplay_data();
  void HelpAndVersionNeedNoDisplay();
  void NoDisplayGivesGermanReason_data();
  void NoDisplayGivesGermanReason();
  void WrongUsagePointsToHelp_data();
  void WrongUsagePointsToHelp();
  void ProblemFileOnCommandLineRunsAtOnce();
  // NOLINTEND(readability-identifier-naming)
};

void TWindowProgramTest::HelpAndVersionNeedNoDisplay_data() {
  QTest::addColumn<QString>("option");
  QTest::addColumn<QString>("start");
  const QString help = "Aufruf: simplex [OPTIONEN] [PROBLEMDATEI]\n";
  const QString version = "simplex " SIMPLEX_VERSION "\n";
  QTest::newRow("--help") << "--help" << help;
  QTest::newRow("-h") << "-h" << help;
  QTest::newRow("--version") << "--version" << version;
  QTest::newRow("-V") << "-V" << version;
}

void TWindowProgramTest::HelpAndVersionNeedNoDisplay() {
  QFETCH(QString, option);
  QFETCH(QString, start);
  // The option comes after a file name that this test never creates, so it has to win over the
  // problem file wherever it stands.
  const TFinished finished = RunWindowProgram({"beispiel.txt", option}, WithoutDisplay());
  QCOMPARE(finished.status, QProcess::NormalExit);
  QCOMPARE(finished.exitCode, 0);
  QVERIFY2(finished.out.startsWith(start), qPrintable(finished.out));
  QCOMPARE(finished.err, QString());
  // The search is case-sensitive: "--help" and "-h" hold an h, "--version" and "-V" do not. Help
  // is checked by its beginning and these pieces, the version output as a whole.
  if (option.contains("h")) {
    for (const char* text : {"--help", "--version", "PROBLEMDATEI.out", "simplex-batch",
                             "Bericht im Browser \u00f6ffnen", "Protokoll \u00f6ffnen"}) {
      QVERIFY2(finished.out.contains(text), text);
    }
  } else {
    QCOMPARE(finished.out, start);
  }
}

void TWindowProgramTest::NoDisplayGivesGermanReason_data() {
  QTest::addColumn<QString>("display");  // empty: none set
  QTest::newRow("no display set") << "";
  QTest::newRow("display unreachable") << ":4711";
}

void TWindowProgramTest::NoDisplayGivesGermanReason() {
  QFETCH(QString, display);
  QProcessEnvironment environment = WithoutDisplay();
  if (!display.isEmpty()) environment.insert("DISPLAY", display);
  const TFinished finished = RunWindowProgram({}, environment);
  // Qt itself aborts the process when it can start no platform plugin, which would show here as
  // CrashExit. A normal exit with code 1 means the program reported the missing display itself.
  QCOMPARE(finished.status, QProcess::NormalExit);
  QCOMPARE(finished.exitCode, 1);
  QCOMPARE(finished.out, QString());
  // Compared whole, so an extra line from Qt on standard error fails the test as well.
  QCOMPARE(finished.err,
           QString("simplex: Keine grafische Oberfläche gefunden. Das Fenster braucht eine X11- "
                   "oder\nWayland-Sitzung: die Umgebungsvariable DISPLAY oder WAYLAND_DISPLAY "
                   "muss auf eine\nerreichbare Anzeige zeigen. Ohne Fenster rechnet "
                   "simplex-batch dieselben Dateien.\n"));
}

void TWindowProgramTest::WrongUsagePointsToHelp_data() {
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<QString>("first");
  QTest::newRow("unknown option") << QStringList{"--jsn"} << "simplex: unbekannte Option --jsn";
  // The message names the second file, the first one too many.
  QTest::newRow("two files") << QStringList{"a.txt", "b.txt"}
                             << "simplex: mehr als eine Problemdatei: b.txt";
}

void TWindowProgramTest::WrongUsagePointsToHelp() {
  QFETCH(QStringList, args);
  QFETCH(QString, first);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // With the offscreen platform the outcome does not depend on a display, so a missing one cannot
  // hide the usage error.
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  const TFinished finished = RunWindowProgram(args, environment);
  QCOMPARE(finished.exitCode, 2);
  QCOMPARE(finished.err, first + "\nAufruf: simplex [OPTIONEN] [PROBLEMDATEI]\n" +
                             "Mehr zeigt „simplex --help“.\n");
}

// As "Öffnen mit" in a file manager starts it: the run log appears next to the file, as the
// dialog's choice would have written it, while the window stays open.
void TWindowProgramTest::ProblemFileOnCommandLineRunsAtOnce() {
  // Declared before `program`, so the folder outlives the process even when a check below returns
  // early.
  TTempDir folder;
  WriteBytes(folder.File("example.txt"), ReadGolden("example.txt"));
  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  program.setProcessEnvironment(environment);
  program.setWorkingDirectory(QString::fromStdString(folder.Path()));
  program.start(QStringLiteral(SIMPLEX_WINDOW), {"example.txt"});
  QVERIFY(program.waitForStarted());
  const std::string expected = ReadGolden("example.txt.out");
  const std::string log = folder.File("example.txt.out");
  // The log may exist before it is complete, so the whole content is compared again until it
  // matches or 20 seconds have passed.
  QTRY_VERIFY_WITH_TIMEOUT(FileExists(log) && ReadBytes(log) == expected, 20000);
  QCOMPARE(program.state(), QProcess::Running);
  // The window would stay open by itself, so the test has to end the process.
  program.kill();
  program.waitForFinished();
}

QTEST_MAIN(TWindowProgramTest)
#include "window_program_test.moc"
