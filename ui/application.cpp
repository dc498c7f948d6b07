#include "ui/application.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QTranslator>
#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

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

// The input of the user that comes in during a run: held back, and handed on in its order once
// the run has ended. Qt's own way of holding input back (ExcludeUserInputEvents) counts the
// window manager's close among the input and would hold it back too; this filter holds back only
// the user's own input, so that a close from the window's frame is seen at the next pulse.
class THeldInput final : public QObject {
 public:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    if (!event->spontaneous() || !IsInput(event->type())) return false;
    held_.emplace_back(receiver, event->clone());
    return true;
  }
  // Hands the held input on to its receivers that still exist.
  void Release() {
    std::vector<std::pair<QPointer<QObject>, QEvent*>> held;
    held.swap(held_);
    for (auto& [receiver, event] : held) {
      if (receiver != nullptr) {
        QCoreApplication::postEvent(receiver, event);
      } else {
        delete event;
      }
    }
  }

 private:
  static bool IsInput(QEvent::Type type) {
    switch (type) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::Wheel:
      case QEvent::ContextMenu:
      case QEvent::InputMethod:
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd:
      case QEvent::TouchCancel:
      case QEvent::TabletPress:
      case QEvent::TabletMove:
      case QEvent::TabletRelease:
      case QEvent::NativeGesture:
        return true;
      default:
        return false;
    }
  }

  std::vector<std::pair<QPointer<QObject>, QEvent*>> held_;
};

THeldInput& HeldInput() {
  static THeldInput held;
  return held;
}

// The pulse of a run in the window: the busy cursor from the run's first line on; then, every
// PulsePeriod, the events that are not the user's input (painting, a close of the window, timers)
// are handled, while input waits until the run has ended (THeldInput).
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
  QCoreApplication::instance()->installEventFilter(&HeldInput());
  QCoreApplication::processEvents();
  QCoreApplication::instance()->removeEventFilter(&HeldInput());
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
  HeldInput().Release();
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
