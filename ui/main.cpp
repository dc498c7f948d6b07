#include <QApplication>

#include "ui/main_form.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  TForm1 Form1;
  Form1.show();
  return QApplication::exec();
}
