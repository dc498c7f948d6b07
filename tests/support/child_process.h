#pragma once
// Forked child processes for the tests: checks that must run apart from the test process (as
// another user, under a file size limit, in a mount namespace of their own) and programs run
// as they are.

#include <gtest/gtest.h>

#include <functional>
#include <source_location>
#include <string>
#include <vector>

// How a forked child ended: its exit code (-1 when a signal ended it) and what it wrote to the
// report channel.
struct TChildEnd {
  int exitCode = -1;
  std::string report;
};

// Runs `child` in a forked process and waits for it. `child` gets the write end of the report
// channel (closed on exec) and returns the exit code; it never returns into the test.
TChildEnd RunForked(const std::function<int(int reportChannel)>& child);

// Runs `body` in a forked child and turns the lines it reports into failures of the test. A
// line "skip: reason" skips the test; an exception leaving `body` is a failure. The failures
// name the line of the call.
void RunInChild(const std::function<void(std::vector<std::string>& failures)>& body,
                std::source_location where = std::source_location::current());

// Drops root's right to ignore permissions, so that permission faults are real: root becomes
// user and group 65534. True when the process runs without that right (also when it never had
// it).
bool DropPrivileges();

// Adds `what` to `failures` unless `ok`; adds the message of a failed `result`.
void Check(std::vector<std::string>& failures, bool ok, const std::string& what);
void Check(std::vector<std::string>& failures, const ::testing::AssertionResult& result);
