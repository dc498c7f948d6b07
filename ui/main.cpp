// simplex [PROBLEMDATEI]: the window. With a problem file, the window runs it at once, as if it
// had been chosen in the open-file dialog after a press on Start.
#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QStringList>
#include <QTimer>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "ui/application.h"
#include "ui/exact_off_thread.h"
#include "ui/main_form.h"
#include "ui/report_job.h"

namespace {

constexpr const char* Usage = "Aufruf: simplex [OPTIONEN] [PROBLEMDATEI]\n";

constexpr const char* Help =
    "Aufruf: simplex [OPTIONEN] [PROBLEMDATEI]\n"
    "Öffnet das Fenster „Simplex-Algorithmus“ zum Lösen linearer Programme Ax=b, c*x->min,\n"
    "x>=0. Ein Druck auf Start wählt eine Problemdatei, löst sie und schreibt das Protokoll\n"
    "PROBLEMDATEI.out daneben. Mit PROBLEMDATEI wird diese Datei gleich beim Start gelöst, als\n"
    "wäre sie im Dateidialog gewählt worden.\n"
    "\n"
    "Das Kontextmenü des Ausgabefelds (rechte Maustaste) bietet „Bericht im Browser öffnen“\n"
    "(der HTML-Bericht des letzten Laufs als PROBLEMDATEI.html, im Browser geöffnet) und\n"
    "„Protokoll öffnen“ (das Protokoll des letzten Laufs).\n"
    "\n"
    "Optionen:\n"
    "  -h, --help     diese Hilfe ausgeben\n"
    "  -V, --version  die Versionsnummer ausgeben\n"
    "\n"
    "Ohne grafische Oberfläche rechnet simplex-batch dieselben Dateien.\n";

constexpr const char* NoDisplay =
    "simplex: Keine grafische Oberfläche gefunden. Das Fenster braucht eine X11- oder\n"
    "Wayland-Sitzung: die Umgebungsvariable DISPLAY oder WAYLAND_DISPLAY muss auf eine\n"
    "erreichbare Anzeige zeigen. Ohne Fenster rechnet simplex-batch dieselben Dateien.\n";

bool IsOption(std::string_view arg, const char* shortForm, const char* longForm) {
  return arg == shortForm || arg == longForm;
}

// While the application connects to the display, Qt's messages are held back: when no display
// can be reached, Qt ends the program with a fatal message of its own (in English, by abort());
// the user gets the German reason instead, and exit code 1.
void OnNoDisplay(QtMsgType type, const QMessageLogContext& /*context*/, const QString& /*text*/) {
  if (type == QtFatalMsg) {
    std::fputs(NoDisplay, stderr);
    std::_Exit(1);
  }
}

void UsageError(const char* message, const char* arg) {
  std::fprintf(stderr, "simplex: %s %s\n", message, arg);
  std::fputs(Usage, stderr);
  std::fputs("Mehr zeigt „simplex --help“.\n", stderr);
}

// Shows the window and runs the event loop until the window closes; returns the loop's exit
// code. The window is gone on return, and with it the converted problem file of its last press.
int RunWindow(const QString& problemFile) {
  TForm1 Form1;
  Form1.show();
  // The command line's problem file runs once the window is shown and the loop runs.
  QTimer firstRun;
  firstRun.setSingleShot(true);
  QObject::connect(&firstRun, &QTimer::timeout, &Form1,
                   [&Form1, &problemFile] { Form1.RunProblemFile(problemFile); });
  if (!problemFile.isEmpty()) {
    firstRun.start(0);
  }
  return QApplication::exec();
}

}  // namespace

int main(int argc, char* argv[]) {
  // Help and version need no display.
  for (int k = 1; k < argc && std::strcmp(argv[k], "--") != 0; ++k) {
    if (IsOption(argv[k], "-h", "--help")) {
      std::fputs(Help, stdout);
      return 0;
    }
    if (IsOption(argv[k], "-V", "--version")) {
      std::fputs("simplex " SIMPLEX_VERSION "\n", stdout);
      return 0;
    }
  }

  const QtMessageHandler qtHandler = qInstallMessageHandler(OnNoDisplay);
  QApplication application(argc, argv);
  qInstallMessageHandler(qtHandler);

  // What Qt left of the arguments (it takes its own, such as -platform).
  QString problemFile;
  bool filesOnly = false;
  for (int k = 1; k < argc; ++k) {
    const std::string_view arg = argv[k];
    if (!filesOnly && arg == "--") {
      filesOnly = true;
    } else if (!filesOnly && arg.size() > 1 && arg[0] == '-') {
      UsageError("unbekannte Option", argv[k]);
      return 2;
    } else if (problemFile.isEmpty()) {
      problemFile = QFile::decodeName(argv[k]);
    } else {
      UsageError("mehr als eine Problemdatei:", argv[k]);
      return 2;
    }
  }

  // The desktop finds the window's menu entry and icon by this name; the window shows the icon
  // when it is installed.
  QGuiApplication::setDesktopFileName(QStringLiteral(SIMPLEX_APP_ID));
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(SIMPLEX_APP_ID)));
  // QApplication adopts the user's locale for the C library as well; numbers in the problem file
  // and the run log always use the point, so the C library keeps it. The window reads the user's
  // decimal separator through QLocale.
  std::setlocale(LC_NUMERIC, "C");
  // The file dialog and the error box come from Qt: they speak the user's language too.
  InstallQtTranslations();
  const int code = RunWindow(problemFile);
  // A report page still being built when the window closed: its thread is left running, and
  // the program ends at once instead of tearing down what that thread may still use.
  EndIfReportJobsRun(code);
  // Likewise an exact decision whose run ended with the window: its run log is closed already.
  EndIfExactDecisionsRun(code);
  return code;
}
