#include "tests/crosscheck/exact_within.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "platform/zeroed_storage.h"

namespace {

using TClock = std::chrono::steady_clock;

void PutText(std::ostream& out, const std::string& text) { out << text.size() << ' ' << text; }

std::string GetText(std::istream& in) {
  std::size_t size = 0;
  in >> size;
  in.get();
  std::string text(size, '\0');
  in.read(text.data(), static_cast<std::streamsize>(size));
  return text;
}

// The child's side: the float run, then the exact part timed on its own.
std::string Summary(const std::string& path) {
  const TFloatRun floatRun = RunFloat(path);
  const auto start = TClock::now();
  const std::optional<TExactPart> part = SolveExactly(floatRun.path, Verdict(floatRun));
  const std::chrono::duration<double> took = TClock::now() - start;
  std::ostringstream out;
  out << took.count() << ' ';
  PutText(out, floatRun.errorText);
  const bool completed = floatRun.errorText.empty();
  out << ' ' << (completed && floatRun.state->infeasible) << ' '
      << (completed && floatRun.state->unbounded) << ' ' << part.has_value() << ' ';
  if (part) {
    PutText(out, part->errorText);
    const TExactAnswer& answer = part->answer;
    out << ' ' << static_cast<int>(answer.status) << ' ' << part->proven << ' '
        << answer.objective.get_str() << ' ' << answer.x.size();
    for (const mpq_class& xj : answer.x) out << ' ' << xj.get_str();
  }
  return out.str();
}

TFileRun FromSummary(const std::string& summary) {
  std::istringstream in(summary);
  TFileRun run;
  run.errorText = GetText(in);
  bool infeasible = false;
  bool unbounded = false;
  bool hasExact = false;
  in >> infeasible >> unbounded >> hasExact;
  if (run.errorText.empty()) {
    run.state = MakeZeroed<TWorkspace>();
    run.state->infeasible = infeasible;
    run.state->unbounded = unbounded;
  }
  if (hasExact) {
    in.get();
    TExactPart part;
    part.errorText = GetText(in);
    int status = 0;
    std::string objective;
    std::size_t n = 0;
    in >> status >> part.proven >> objective >> n;
    part.answer.status = static_cast<TExactStatus>(status);
    part.answer.objective = mpq_class(objective);
    for (std::size_t j = 0; j < n; ++j) {
      std::string xj;
      in >> xj;
      part.answer.x.emplace_back(xj);
    }
    run.exact = std::move(part);
  }
  if (!in) throw std::runtime_error("the exact child's summary is malformed");
  return run;
}

}  // namespace

TTimedExact RunFileWithin(const std::string& path, double limitSeconds) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    close(fds[0]);
    std::string summary;
    try {
      summary = Summary(path);
    } catch (...) {
      _exit(2);
    }
    for (std::size_t done = 0; done < summary.size();) {
      const ssize_t wrote = write(fds[1], summary.data() + done, summary.size() - done);
      if (wrote <= 0) _exit(1);
      done += static_cast<std::size_t>(wrote);
    }
    _exit(0);
  }
  close(fds[1]);
  const auto deadline = TClock::now() + std::chrono::duration<double>(limitSeconds);
  std::string summary;
  bool finished = false;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now());
    if (left.count() <= 0) break;
    pollfd wait{fds[0], POLLIN, 0};
    if (poll(&wait, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[65536];
    const ssize_t got = read(fds[0], buffer, sizeof buffer);
    if (got <= 0) {
      finished = got == 0;
      break;
    }
    summary.append(buffer, static_cast<std::size_t>(got));
  }
  close(fds[0]);
  if (!finished) kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  TTimedExact timed;
  timed.seconds = limitSeconds;
  if (!finished) return timed;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    timed.run.emplace();
    timed.run->exact.emplace();
    timed.run->exact->errorText = "the child process of the exact part ended abnormally";
    return timed;
  }
  std::istringstream in(summary);
  in >> timed.seconds;
  in.get();
  std::string rest;
  std::getline(in, rest, '\0');
  timed.run = FromSummary(rest);
  return timed;
}
