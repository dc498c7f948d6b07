#include "ui/application.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>
#include <exception>
#include <memory>
#include <optional>

#include "platform/errors.h"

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
  std::optional<std::string> error;
  try {
    handler();
  } catch (const std::exception& raised) {
    error = raised.what();
  }
  // The input that came in during the run is handled now, while a second start is still
  // dropped; a close of the window among it is honoured.
  QCoreApplication::processEvents();
  handlerRunning = false;
  if (error) {
    ShowErrorBox(window, *error);
  }
}
