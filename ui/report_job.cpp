#include "ui/report_job.h"

#include <atomic>
#include <thread>
#include <utility>

#include "run/general_press.h"
#include "run/press_report.h"

namespace {

std::atomic<int>& Running() {
  static std::atomic<int> running{0};
  return running;
}

}  // namespace

TReportJob::TReportJob(TReportInputs inputs) : outcome_(std::make_shared<TOutcome>()) {
  ++Running();
  try {
    std::thread([shared = outcome_, taken = std::move(inputs)]() mutable {
      {
        // Everything the thread holds is let go before it counts itself out.
        const std::shared_ptr<TOutcome> outcome = std::move(shared);
        const TReportInputs held = std::move(taken);
        std::string page;
        std::exception_ptr error;
        try {
          page = PressReportHtml(held.chosen, held.completed.get(), held.errorText, held.runLog,
                                 *held.press, *held.exact);
        } catch (...) {
          error = std::current_exception();
        }
        const std::lock_guard<std::mutex> lock(outcome->mutex);
        outcome->page = std::move(page);
        outcome->error = error;
        outcome->finished = true;
      }
      --Running();
    }).detach();
  } catch (...) {
    --Running();
    throw;
  }
}

bool TReportJob::Finished() const {
  const std::lock_guard<std::mutex> lock(outcome_->mutex);
  return outcome_->finished;
}

std::string TReportJob::Page() const {
  const std::lock_guard<std::mutex> lock(outcome_->mutex);
  if (outcome_->error) std::rethrow_exception(outcome_->error);
  return outcome_->page;
}

int ReportJobsRunning() { return Running().load(); }
