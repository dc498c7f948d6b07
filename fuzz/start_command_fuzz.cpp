// libFuzzer target over the tool's one input: the bytes become a problem file and the whole
// Start command runs on it headless (read, run log, solve, panel). Acceptable endings: a
// completed run whose panel and run log are well-formed, or one of the tool's own errors with
// its German message (an overflow, the iteration cap, an answer the final check refused).
// Everything else stops the fuzzer: a crash or sanitizer report, an exception of another type, a
// range error (an index outside the workspace is a bug), an I/O error other than a malformed
// number, a file left open, a hang (-timeout).

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "tests/crosscheck/our_run.h"
#include "tests/support/test_files.h"

namespace {

// Inputs above this size are passed over (a problem at full capacity in short numbers fits).
constexpr std::size_t MaxInput = 64 * 1024;

[[noreturn]] void Finding(const std::string& what) {
  std::fprintf(stderr, "FINDING: %s\n", what.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > MaxInput) return -1;
  static const TTempDir folder("simplex-fuzz");
  static const std::string problem = folder.File("problem.txt");
  WriteBytes(problem, std::string_view(reinterpret_cast<const char*>(data), size));
  const int filesBefore = OpenFileCount();
  const TOurRun run = RunOurs(problem, -1);
  if (OpenFileCount() != filesBefore) Finding("a file was left open");
  for (const auto& fault : run.faults) Finding(fault);
  if (run.completed) return 0;
  switch (run.errorKind) {
    case TErrorKind::InOut:
      if (run.ioCode != 106 || run.error != "Ungültige numerische Eingabe") {
        Finding("I/O error other than a malformed number: " + run.error);
      }
      break;
    case TErrorKind::Capacity:
    case TErrorKind::Math:
    case TErrorKind::IterationLimit:
    case TErrorKind::Unstable:  // the final check refused an answer it could not confirm
      if (run.error.empty()) Finding("an error without a message");
      break;
    default:
      Finding("error: " + run.error);
  }
  return 0;
}
