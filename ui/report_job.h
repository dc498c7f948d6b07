#pragma once
// The report page of a press (run/press_report.h), built on a thread of its own so that the
// window stays responsive while the exact answer is computed. The thread works on its own copy
// of the press's inputs and touches nothing of the window; the window asks whether the page is
// built. A window that is closed meanwhile leaves the thread to run out on its own: the program
// does not wait for it (EndIfReportJobsRun).

#include <exception>
#include <memory>
#include <mutex>
#include <string>

#include "run/run_record.h"
#include "solver/workspace.h"

class IExactSolver;
class TGeneralPress;

// What the page of a press is built from: the file as chosen, its final workspace (null after
// an error, whose box's text is errorText), its run log's text, its conversion, and the way to
// the exact answer. Shared, so that a new press cannot change them under the thread.
struct TReportInputs {
  std::string chosen;
  std::shared_ptr<const TWorkspace> completed;
  std::string errorText;
  std::string runLog;
  std::shared_ptr<const TGeneralPress> press;
  std::shared_ptr<IExactSolver> exact;
  TRunDecision decision;  // who decided the run's outcome, and whether it is proven
};

class TReportJob {
 public:
  // Starts building the page of `inputs` on a thread of its own.
  //   throws  std::system_error when no thread can be started
  explicit TReportJob(TReportInputs inputs);
  // The thread, if it still runs, runs out on its own and drops what it built.
  ~TReportJob() = default;
  TReportJob(const TReportJob&) = delete;
  TReportJob& operator=(const TReportJob&) = delete;

  // Whether the page is built (or its building failed).
  bool Finished() const;
  // The built page (once Finished).
  //   throws  what building it threw
  std::string Page() const;

 private:
  struct TOutcome {
    mutable std::mutex mutex;
    bool finished = false;
    std::string page;
    std::exception_ptr error;
  };
  std::shared_ptr<TOutcome> outcome_;
};

// How many threads that build a page are still running, of jobs ended or not.
int ReportJobsRunning();

// At the program's end: when threads that build a page still run, ends the program at once
// with `code` (std::_Exit, after the converted problem files they read are removed and the
// output flushed) rather than tear down what they may still use; returns otherwise.
void EndIfReportJobsRun(int code);
