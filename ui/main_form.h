#pragma once
// The main window TForm1: the title label, the instruction text, the Start button and the output
// panel in which the Start command reports. Every control sits at a fixed place (nothing is
// anchored); the window's one event handler is Button1Click.

#include <QWidget>
#include <memory>

#include "platform/output_panel.h"

class IExactSolver;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  // The controls, in this order; each carries its name as objectName.
  QPlainTextEdit* ausgabeMemo;  // the output panel
  QPushButton* Button1;         // the Start button
  // The open-file dialog (Qt's file dialog); a test puts its double here.
  std::unique_ptr<IFileChooser> dlg_DateiOeffnen;
  // The way of the Start command to the exact answer: the exact module, loaded on first use; a
  // test may put another here.
  std::unique_ptr<IExactSolver> exactSolver;
  QPlainTextEdit* Memo1;  // the instructions
  QLabel* Label1;         // the title label

  // Runs the Start command on `path` (made absolute) as if it had been chosen in the open-file
  // dialog, which offers it the next time (the command line's problem file).
  void RunProblemFile(const QString& path);

 protected:
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void changeEvent(QEvent* event) override;
  // Closing the window during a run ends the run; the program ends with the window.
  void closeEvent(QCloseEvent* event) override;

 private:
  // The Start command on this window's panel, dialog and Start button.
  void Button1Click();
  // Sizes the window once, as soon as its frame is known, so that its outer size, frame
  // included, is as designed.
  void FitOuterSize();
  bool outerSizeFitted_ = false;
};
