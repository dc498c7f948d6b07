#pragma once
// simplex-batch run as a child process in a test's folder (the tests of tests/ui).

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/test_support.h"

struct TBatchResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs simplex-batch (the build's, or `program`) with `args` in the folder `dir`, with the extra
// environment `env` ("NAME=value" entries, added to the test's own).
// Standard input is the file `input` when given, else the test's own.
inline TBatchResult RunBatch(const TTempDir& dir, const std::vector<std::string>& args,
                             const std::vector<std::string>& env = {},
                             const std::string& program = SIMPLEX_BATCH,
                             const std::string& input = {}) {
  const std::string outPath = dir.File(".stdout");
  const std::string errPath = dir.File(".stderr");
  const auto child = [&](int /*reportChannel*/) {
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 ||
        ::chdir(dir.Path().c_str()) != 0) {
      return 127;
    }
    if (!input.empty()) {
      const int in = ::open(input.c_str(), O_RDONLY);
      if (in < 0 || ::dup2(in, 0) < 0) return 127;
    }
    for (const std::string& entry : env) ::putenv(const_cast<char*>(entry.c_str()));
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    return 127;
  };
  TBatchResult result;
  result.exitCode = RunForked(child).exitCode;
  result.out = ReadBytes(outPath);
  result.err = ReadBytes(errPath);
  std::filesystem::remove(outPath);
  std::filesystem::remove(errPath);
  return result;
}
