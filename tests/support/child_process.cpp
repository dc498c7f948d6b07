/*
 * Carries the outcome of a forked check back to the test through a pipe and an exit code.
 * RunInChild builds on RunForked: the body collects strings, the child writes them as lines, and
 * its code 0, 1 or 77 becomes a pass, failure or skip in the parent. DropPrivileges cannot be
 * undone, so it belongs inside such a body.
 */
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <exception>

TChildEnd RunForked(const std::function<int(int reportChannel)>& child) {
  TChildEnd end;
  int channel[2];
  if (::pipe2(channel, O_CLOEXEC) != 0) {
    end.report = "pipe failed";
    return end;
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(channel[0]);
    ::_exit(child(channel[1]));
  }
  ::close(channel[1]);
  if (pid < 0) {
    ::close(channel[0]);
    end.report = "fork failed";
    return end;
  }
  char buffer[4096];
  // Reading ends once no write end is open, hence the parent closed its own. Draining before
  // waitpid keeps a child with a long report from blocking on a full pipe.
  for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;) {
    end.report.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(channel[0]);
  int status = 0;
  if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) end.exitCode = WEXITSTATUS(status);
  return end;
}

void RunInChild(const std::function<void(std::vector<std::string>& failures)>& body,
                std::source_location where) {
  const ::testing::ScopedTrace trace(where.file_name(), static_cast<int>(where.line()),
                                     "the check run in a child process");
  constexpr int Skip = 77;
  const TChildEnd end = RunForked([&body](int channel) {
    std::vector<std::string> failures;
    try {
      body(failures);
    } catch (const std::exception& error) {
      failures.push_back(std::string("unexpected error: ") + error.what());
    }
    int code = 0;
    for (const auto& failure : failures) {
      // A skip outranks failures in either order: 1 becomes 77, but 77 never becomes 1.
      if (failure.rfind("skip: ", 0) == 0) code = Skip;
      const std::string line = failure + "\n";
      if (::write(channel, line.data(), line.size()) < 0) break;
      if (code != Skip) code = 1;
    }
    return code;
  });
  ASSERT_NE(end.exitCode, -1) << "the child did not end normally: " << end.report;
  if (end.exitCode == Skip) GTEST_SKIP() << end.report;
  EXPECT_EQ(end.exitCode, 0) << end.report;
}

bool DropPrivileges() {
  if (::geteuid() != 0) return true;
  // The group goes first, because after setuid the process may no longer change it.
  return ::setgid(65534) == 0 && ::setuid(65534) == 0 && ::geteuid() == 65534;
}

void Check(std::vector<std::string>& failures, bool ok, const std::string& what) {
  if (!ok) failures.push_back(what);
}

void Check(std::vector<std::string>& failures, const ::testing::AssertionResult& result) {
  if (!result) failures.emplace_back(result.message());
}
