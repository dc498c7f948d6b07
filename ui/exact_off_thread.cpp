#include "ui/exact_off_thread.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <atomic>
#include <cfenv>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/run_pulse.h"
#include "ui/window_services.h"

namespace {

// How long the window's thread waits for the decision between two pulses.
constexpr std::chrono::milliseconds PulseWait(20);

std::atomic<int> decisionsRunning{0};

// What the thread hands back: its reply or error, and the status flags the decision raised.
struct TDecision {
  std::mutex mutex;
  std::condition_variable ended;
  bool finished = false;
  TExactReply reply;
  std::exception_ptr error;
  int raised = 0;
  std::fexcept_t flags{};
};

// The decision's notice as the panel's last line, taken away with this object.
class TNotice {
 public:
  explicit TNotice(QPlainTextEdit& panel) : panel_(panel) {}
  ~TNotice() { Hide(); }
  TNotice(const TNotice&) = delete;
  TNotice& operator=(const TNotice&) = delete;

  void Show() {
    if (shown_) return;
    const TFpEnvironmentKeeper keeper;
    QTextCursor cursor(panel_.document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertBlock();
    cursor.insertText(ExactDecisionNotice);
    panel_.setTextCursor(cursor);
    shown_ = true;
  }

  // Removes the last block and the break before it: the panel holds what it held before.
  void Hide() {
    if (!shown_) return;
    shown_ = false;
    const TFpEnvironmentKeeper keeper;
    QTextCursor cursor(panel_.document());
    cursor.movePosition(QTextCursor::End);
    cursor.movePosition(QTextCursor::StartOfBlock);
    cursor.movePosition(QTextCursor::PreviousCharacter);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    panel_.setTextCursor(cursor);
  }

 private:
  QPlainTextEdit& panel_;
  bool shown_ = false;
};

// Solves `request` through `inner` on this thread, starting from `environment` with no flag
// raised, and hands the outcome to `decision`.
void Decide(IExactSolver& inner, const TExactRequest& request, const std::fenv_t& environment,
            TDecision& decision) {
  std::fesetenv(&environment);
  std::feclearexcept(FE_ALL_EXCEPT);
  TExactReply reply;
  std::exception_ptr error;
  try {
    reply = inner.Solve(request);
  } catch (...) {
    error = std::current_exception();
  }
  const int raised = std::fetestexcept(FE_ALL_EXCEPT);
  std::fexcept_t flags{};
  std::fegetexceptflag(&flags, FE_ALL_EXCEPT);
  const std::lock_guard<std::mutex> lock(decision.mutex);
  decision.reply = std::move(reply);
  decision.error = error;
  decision.raised = raised;
  decision.flags = flags;
  decision.finished = true;
  decision.ended.notify_all();
}

}  // namespace

TExactReply TOffThreadExactSolver::Solve(const TExactRequest& request) {
  std::fenv_t environment;
  std::fegetenv(&environment);
  const auto decision = std::make_shared<TDecision>();
  ++decisionsRunning;
  try {
    std::thread([shared = decision, held = inner_, taken = request, environment]() mutable {
      {
        // Everything the thread holds is let go before it counts itself out.
        const std::shared_ptr<TDecision> own = std::move(shared);
        const std::shared_ptr<IExactSolver> inner = std::move(held);
        const TExactRequest ownRequest = std::move(taken);
        Decide(*inner, ownRequest, environment, *own);
      }
      --decisionsRunning;
    }).detach();
  } catch (const std::system_error&) {
    // No thread to be had: the decision runs here, as it would without the window.
    --decisionsRunning;
    Decide(*inner_, request, environment, *decision);
  }

  const auto started = std::chrono::steady_clock::now();
  TNotice notice(panel_);
  std::unique_lock<std::mutex> lock(decision->mutex);
  while (!decision->ended.wait_for(lock, PulseWait, [&decision] { return decision->finished; })) {
    lock.unlock();
    if (std::chrono::steady_clock::now() - started >= ExactDecisionNoticeDelay) notice.Show();
    RunPulse();
    lock.lock();
  }
  TExactReply reply = std::move(decision->reply);
  const std::exception_ptr error = decision->error;
  std::fesetexceptflag(&decision->flags, decision->raised);
  lock.unlock();
  notice.Hide();
  if (error) std::rethrow_exception(error);
  return reply;
}

int ExactDecisionsRunning() { return decisionsRunning.load(); }

void EndIfExactDecisionsRun(int code) {
  if (decisionsRunning.load() == 0) return;
  std::fflush(nullptr);
  std::_Exit(code);
}
