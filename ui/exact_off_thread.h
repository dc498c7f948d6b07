#pragma once
// The exact decision of a press in the window, off the window's thread: the exact answer is
// computed on a thread of its own while the window's thread keeps the run's pulse going (the
// window repaints, shows the busy cursor and sees a close; input waits as during the float run).
// A decision that takes longer than a second says so in the output panel until it ends. A window
// closed meanwhile ends the run at once; the thread runs out on its own, holding its own copies of
// what it uses, and the program does not wait for it (EndIfExactDecisionsRun).

#include <QString>
#include <chrono>
#include <memory>

#include "run/exact_access.h"

class QPlainTextEdit;

// The panel line of a decision that takes longer than ExactDecisionNoticeDelay.
inline const QString ExactDecisionNotice = QStringLiteral("Exakte Entscheidung läuft …");
inline constexpr std::chrono::milliseconds ExactDecisionNoticeDelay(1000);

class TOffThreadExactSolver final : public IExactSolver {
 public:
  // Decides through `inner` (shared with the thread, which may outlive this object), showing the
  // notice in `panel`. Use on the window's thread only.
  TOffThreadExactSolver(std::shared_ptr<IExactSolver> inner, QPlainTextEdit& panel)
      : inner_(std::move(inner)), panel_(panel) {}

  // inner->Solve(request) on a thread of its own (on the window's thread when none can be
  // started), with the caller's floating-point environment; the status flags it leaves raised
  // are raised in the caller's. Meanwhile RunPulse() runs every few hundredths of a second.
  // After ExactDecisionNoticeDelay the notice is added as the panel's last line; it is taken
  // away again, leaving the panel as it was, as soon as the decision ends or the run does.
  //   throws  what inner->Solve throws; what the pulse raises (a close of the window)
  TExactReply Solve(const TExactRequest& request) override;

 private:
  std::shared_ptr<IExactSolver> inner_;
  QPlainTextEdit& panel_;
};

// How many threads of exact decisions are still running, of runs ended or not.
int ExactDecisionsRunning();

// At the program's end: when threads of exact decisions still run, ends the program at once
// with `code` (std::_Exit, after the output is flushed) rather than tear down what they may
// still use; returns otherwise.
void EndIfExactDecisionsRun(int code);
