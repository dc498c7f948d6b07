/*
 * Runs one input file in a forked child, so that the exact computation can be stopped by a
 * processor-time limit without ending the caller. The child does the float run, times the exact
 * solve and sends a text summary through a pipe. The parent reads that text to its end, collects
 * the exit status, and then rebuilds the run from it. Writer and reader share no format
 * definition, so the field order in Summary, FromSummary and RunFileWithin must change together.
 */
#include "tests/crosscheck/exact_within.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "exact/rational_rounding.h"
#include "platform/zeroed_storage.h"
#include "run/exact_access.h"
#include "run/exact_in_process.h"

namespace {

// The processor time of this process in seconds.
double ProcessSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The length goes first so that the text may hold spaces and line breaks: "a b" is written as "3 a
// b".
void PutText(std::ostream& out, const std::string& text) { out << text.size() << ' ' << text; }

std::string GetText(std::istream& in) {
  std::size_t size = 0;
  in >> size;
  // Drops exactly one separator; skipping all whitespace would eat leading spaces that belong to
  // the text.
  in.get();
  std::string text(size, '\0');
  in.read(text.data(), static_cast<std::streamsize>(size));
  return text;
}

// The child's side: the float run, then the exact part, timed on its own and ended by SIGXCPU
// once it has taken `limitSeconds` of processor time (to the next whole second).
std::string Summary(const std::string& path, double limitSeconds) {
  TInProcessExactSolver inProcess;
  const TFileRun floatRun = RunFile(path, nullptr, &inProcess);
  const double start = ProcessSeconds();
  rlimit limit{};
  // The kernel counts from the start of the process, so the time already used is added. With start
  // 1.3 and a limit of 10, the soft limit is 12, which leaves the exact part 10.7 seconds.
  limit.rlim_cur = static_cast<rlim_t>(std::ceil(start + limitSeconds));
  limit.rlim_max = RLIM_INFINITY;
  setrlimit(RLIMIT_CPU, &limit);
  const bool completed = floatRun.errorText.empty();
  const TExactReply reply = inProcess.Solve(
      ExactRequestAfterRun(floatRun.path, completed ? floatRun.state.get() : nullptr));
  std::ostringstream out;
  out << ProcessSeconds() - start << ' ';
  PutText(out, floatRun.errorText);
  // The state is read only after a completed run, since the && stops first otherwise.
  out << ' ' << (completed && floatRun.state->infeasible) << ' '
      << (completed && floatRun.state->unbounded) << ' ' << reply.readable << ' ';
  if (reply.readable) {
    PutText(out, reply.errorText);
    // An empty objective would leave no token, and the reader would take the count of x as the
    // objective.
    out << ' ' << static_cast<int>(reply.outcome) << ' ' << reply.proven << ' '
        << (reply.objective.text.empty() ? "0" : reply.objective.text) << ' ' << reply.x.size();
    for (const TExactValue& xj : reply.x) out << ' ' << xj.text;
  }
  return out.str();
}

// A value as the reply gives it: its text and the nearest 80-bit real (with its leading digits
// beyond the 80-bit range).
TExactValue ValueOf(const std::string& text) {
  return text.empty() ? TExactValue{} : ExactValue(mpq_class(text));
}

// Expects the summary without its leading seconds, which RunFileWithin removes first.
TFileRun FromSummary(const std::string& summary) {
  std::istringstream in(summary);
  TFileRun run;
  run.errorText = GetText(in);
  bool infeasible = false;
  bool unbounded = false;
  bool hasExact = false;
  in >> infeasible >> unbounded >> hasExact;
  if (run.errorText.empty()) {
    // Only the two flags cross the pipe; a failed float run leaves the state null.
    run.state = MakeZeroed<TWorkspace>();
    run.state->infeasible = infeasible;
    run.state->unbounded = unbounded;
  }
  if (hasExact) {
    in.get();
    TExactReply reply;
    reply.readable = true;
    reply.errorText = GetText(in);
    int outcome = 0;
    std::string objective;
    std::size_t n = 0;
    in >> outcome >> reply.proven >> objective >> n;
    reply.outcome = static_cast<TRunOutcome>(outcome);
    reply.objective = ValueOf(objective);
    for (std::size_t j = 0; j < n; ++j) {
      std::string xj;
      in >> xj;
      reply.x.push_back(ValueOf(xj));
    }
    run.record.exact = std::move(reply);
    run.exactAsked = true;
  }
  // A failed read stays failed, so one check here covers every field above. Reaching the end on
  // the last number does not count as failure.
  if (!in) throw std::runtime_error("the exact child's summary is malformed");
  return run;
}

}  // namespace

TTimedExact RunFileWithin(const std::string& path, double limitSeconds) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  // Output still buffered at the fork would exist in both processes and could be printed twice.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    close(fds[0]);
    std::string summary;
    try {
      summary = Summary(path, limitSeconds);
    } catch (...) {
      // Leaves at once, so that the child never returns into the caller's code.
      _exit(2);
    }
    for (std::size_t done = 0; done < summary.size();) {
      const ssize_t wrote = write(fds[1], summary.data() + done, summary.size() - done);
      if (wrote <= 0) _exit(1);
      done += static_cast<std::size_t>(wrote);
    }
    _exit(0);
  }
  // While the parent holds this end open, its read loop would never see the end of the data.
  close(fds[1]);
  std::string summary;
  // Reads before waiting: a summary larger than the pipe's buffer would otherwise block the child
  // in write and the parent in waitpid.
  for (;;) {
    char buffer[65536];
    const ssize_t got = read(fds[0], buffer, sizeof buffer);
    if (got <= 0) break;
    summary.append(buffer, static_cast<std::size_t>(got));
  }
  close(fds[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
  }
  TTimedExact timed;
  timed.seconds = limitSeconds;
  // A timeout is told by an empty run, with seconds equal to the limit.
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU) return timed;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    timed.run.emplace();
    timed.run->exactAsked = true;
    timed.run->record.exact.emplace().errorText =
        "the child process of the exact part ended abnormally";
    return timed;
  }
  std::istringstream in(summary);
  in >> timed.seconds;
  in.get();
  std::string rest;
  // Takes the rest up to a NUL, so line breaks inside error texts are kept.
  std::getline(in, rest, '\0');
  timed.run = FromSummary(rest);
  return timed;
}
