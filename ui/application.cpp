#include "ui/application.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>
#include <chrono>
#include <exception>
#include <memory>
#include <optional>

#include "platform/errors.h"
#include "platform/run_pulse.h"
#include "ui/window_services.h"

namespace {

TErrorBox& ErrorBox() {
  static TErrorBox box;
  return box;
}

void ShowCriticalMessageBox(QWidget* window, const QString& caption, const QString& text) {
  QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, window);
  box.exec();
}

bool handlerRunning = false;
// The window was closed while a handler ran: the run ends at its next pulse, and no error box
// follows it.
bool handlerCancelled = false;
bool busyCursorShown = false;

// How often a run lets the window repaint itself and see a close.
constexpr std::chrono::milliseconds PulsePeriod(40);
std::chrono::steady_clock::time_point lastPulse;

// Raised by the pulse when the window was closed; it ends the run like an error, without a box.
class ERunCancelled : public std::exception {
 public:
  const char* what() const noexcept override { return "Fenster geschlossen"; }
};

// The pulse of a run in the window: the busy cursor from the run's first line on; then, every
// PulsePeriod, the events that are not input (painting, a close of the window, timers) are
// handled, while input waits until the run has ended.
void WindowPulse() {
  const auto now = std::chrono::steady_clock::now();
  if (busyCursorShown && now - lastPulse < PulsePeriod) {
    return;
  }
  lastPulse = now;
  const TFpEnvironmentKeeper keeper;
  if (!busyCursorShown) {
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    busyCursorShown = true;
  }
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  if (handlerCancelled) {
    throw ERunCancelled();
  }
}

}  // namespace

QString ApplicationTitle(const QString& programFilePath) {
  QString name = QFileInfo(programFilePath).fileName().section(QLatin1Char('.'), 0, 0);
  if (name.isEmpty()) {
    return name;
  }
  return name.left(1).toUpper() + name.mid(1).toLower();
}

bool InstallQtTranslations() {
  auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
  if (!translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    return false;
  }
  QCoreApplication::installTranslator(translator.release());
  return true;
}

void SetErrorBox(TErrorBox box) { ErrorBox() = std::move(box); }

void ShowErrorBox(QWidget* window, const std::string& message) {
  const QString caption = ApplicationTitle(QCoreApplication::applicationFilePath());
  const QString text = QString::fromStdString(ErrorBoxText(message));
  if (ErrorBox()) {
    ErrorBox()(window, caption, text);
  } else {
    ShowCriticalMessageBox(window, caption, text);
  }
}

void RunEventHandler(QWidget* window, const std::function<void()>& handler) {
  if (handlerRunning) {
    return;
  }
  handlerRunning = true;
  handlerCancelled = false;
  SetRunPulse(WindowPulse);
  std::optional<std::string> error;
  try {
    handler();
  } catch (const ERunCancelled&) {
    // The window is gone; the run log was closed as the run unwound.
  } catch (const std::exception& raised) {
    error = raised.what();
  }
  SetRunPulse({});
  if (busyCursorShown) {
    QGuiApplication::restoreOverrideCursor();
    busyCursorShown = false;
  }
  // The input that came in during the run is handled now, while a second start is still
  // dropped; a close of the window among it is honoured.
  QCoreApplication::processEvents();
  handlerRunning = false;
  if (error && !handlerCancelled) {
    ShowErrorBox(window, *error);
  }
}

bool EventHandlerRunning() { return handlerRunning; }

void CancelRunningHandler() {
  if (handlerRunning) {
    handlerCancelled = true;
  }
}
