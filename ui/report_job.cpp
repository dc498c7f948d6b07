#include "ui/report_job.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <utility>
#include <vector>

#include "run/general_press.h"
#include "run/press_report.h"

namespace {

// The threads that build a page and the converted problem files they read (those of LP and
// MPS files; a press removes its own when it ends, which a thread cut short by the program's end
// never lets it do).
struct TRunning {
  std::mutex mutex;
  int count = 0;
  std::vector<std::string> convertedFiles;
};

TRunning& Running() {
  static TRunning running;
  return running;
}

void CountIn(const std::string& convertedFile) {
  TRunning& running = Running();
  const std::lock_guard<std::mutex> lock(running.mutex);
  ++running.count;
  running.convertedFiles.push_back(convertedFile);
}

// The thread's last touch of anything shared.
void CountOut(const std::string& convertedFile) {
  TRunning& running = Running();
  const std::lock_guard<std::mutex> lock(running.mutex);
  --running.count;
  std::vector<std::string>& files = running.convertedFiles;
  files.erase(std::find(files.begin(), files.end(), convertedFile));
}

}  // namespace

TReportJob::TReportJob(TReportInputs inputs) : outcome_(std::make_shared<TOutcome>()) {
  const std::string convertedFile = inputs.press->ConvertedFile();
  CountIn(convertedFile);
  try {
    std::thread([shared = outcome_, taken = std::move(inputs), convertedFile]() mutable {
      {
        // Everything the thread holds is let go before it counts itself out.
        const std::shared_ptr<TOutcome> outcome = std::move(shared);
        const TReportInputs held = std::move(taken);
        std::string page;
        std::exception_ptr error;
        try {
          page = PressReportHtml(held.chosen, held.completed.get(), held.errorText, held.runLog,
                                 *held.press, *held.exact,
                                 ReportProofOf(held.decision, held.completed != nullptr));
        } catch (...) {
          error = std::current_exception();
        }
        const std::lock_guard<std::mutex> lock(outcome->mutex);
        outcome->page = std::move(page);
        outcome->error = error;
        outcome->finished = true;
      }
      CountOut(convertedFile);
    }).detach();
  } catch (...) {
    CountOut(convertedFile);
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

int ReportJobsRunning() {
  TRunning& running = Running();
  const std::lock_guard<std::mutex> lock(running.mutex);
  return running.count;
}

void EndIfReportJobsRun(int code) {
  TRunning& running = Running();
  const std::lock_guard<std::mutex> lock(running.mutex);
  if (running.count == 0) return;
  for (const std::string& file : running.convertedFiles) {
    if (!file.empty()) std::remove(file.c_str());
  }
  std::fflush(nullptr);
  std::_Exit(code);
}
