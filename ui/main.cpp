#include <QApplication>
#include <QIcon>
#include <clocale>

#include "ui/application.h"
#include "ui/main_form.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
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
  TForm1 Form1;
  Form1.show();
  return QApplication::exec();
}
