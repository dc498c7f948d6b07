#pragma once
// The main window TForm1 (placeholder until the window lands).

#include <QWidget>

class QPlainTextEdit;
class QPushButton;

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);

  QPlainTextEdit* ausgabeMemo;
  QPushButton* Button1;

 private:
  void Button1Click();
};
