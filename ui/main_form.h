#pragma once
// The main window TForm1: the title label, the instruction text, the Start button and the output
// panel in which the Start command reports. Every control sits at a fixed place (nothing is
// anchored); the window's one event handler is Button1Click.

#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "platform/output_panel.h"
#include "run/run_record.h"
#include "solver/workspace.h"

class IExactSolver;
class TGeneralPress;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class TReportJob;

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
  // The way of the Start command to the exact answer: the exact solver in process; a test may
  // put another here. A report being built shares it.
  std::shared_ptr<IExactSolver> exactSolver;
  QPlainTextEdit* Memo1;  // the instructions
  QLabel* Label1;         // the title label

  // Runs the Start command on `path` (made absolute) as if it had been chosen in the open-file
  // dialog, which offers it the next time (the command line's problem file).
  void RunProblemFile(const QString& path);

  // The output panel's context menu beyond the text box's own entries: "Bericht im Browser
  // öffnen" builds the report of the last run (StartReportOfLastRun) and opens it, "Protokoll
  // öffnen" opens the run log; both through `openUrl`, the desktop's browser or viewer (a test
  // may put another here).
  std::function<bool(const QUrl&)> openUrl;
  // Starts building the report page of the last press that chose a file, on a thread of its own
  // from that press's inputs as they are now; the window stays usable meanwhile, a new press
  // included. Once built, the page is written as <file>.html next to the run log and opened;
  // an error (the page cannot be written, the exact answer failed) shows in the error box.
  // False, and nothing starts, when no press chose a file or a page is being built.
  bool StartReportOfLastRun();
  // Whether a report page is being built.
  bool ReportBuilding() const { return reportJob_ != nullptr; }
  // The run log of the last press that chose a file; empty when none did.
  std::string LastRunLog() const;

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
  // One press on `chooser`, remembered for the report.
  void RunPress(IFileChooser& chooser);
  void ShowPanelMenu(const QPoint& at);
  // Looks whether the page being built is done; then writes and opens it.
  void PollReport();

  // The last press that chose a file: the file, its final workspace (a press that ran to its
  // end) or its error's text, and its conversion (kept alive: an LP file's converted problem
  // lives with it).
  struct TLastRun {
    std::string chosen;
    std::shared_ptr<const TWorkspace> state;
    bool completed = false;
    std::string errorText;
    std::string runLog;  // its text as the press left it; empty: none was written
    std::shared_ptr<const TGeneralPress> press;
    TRunDecision decision;  // who decided its outcome, and whether it is proven
  };
  TLastRun lastRun_;
  // The report being built, the file it is of, and the timer that looks for its end.
  std::unique_ptr<TReportJob> reportJob_;
  std::string reportChosen_;
  QTimer* reportPoll_;
};
