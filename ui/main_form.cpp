#include "ui/main_form.h"

#include <QPlainTextEdit>
#include <QPushButton>

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
  setWindowTitle("Simplex-Algorithmus: Ax=b, c*x->min ");
  setGeometry(211, 257, 954, 622);
  ausgabeMemo = new QPlainTextEdit(this);
  ausgabeMemo->setGeometry(288, 24, 553, 489);
  Button1 = new QPushButton("Start", this);
  Button1->setGeometry(96, 120, 65, 49);
  connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
}

void TForm1::Button1Click() {}
