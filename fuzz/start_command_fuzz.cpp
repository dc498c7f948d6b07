// libFuzzer target over the tool's one input: the bytes become a problem file and the whole
// Start command runs on it headless (read, run log, solve, panel). Acceptable endings: a
// completed run whose panel and run log are well-formed, or one of the tool's own errors with
// its German message. Everything else stops the fuzzer: a crash or sanitizer report, an
// exception of another type, a range error (an index outside the workspace is a bug), an I/O
// error other than a malformed number, a file left open, a hang (-timeout).

#include <dirent.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/crosscheck/our_run.h"

namespace {

// Inputs above this size are passed over (a problem at full capacity in short numbers fits).
constexpr std::size_t MaxInput = 64 * 1024;

int OpenFileCount() {
  int count = 0;
  if (DIR* dir = ::opendir("/proc/self/fd")) {
    while (::readdir(dir) != nullptr) ++count;
    ::closedir(dir);
  }
  return count;
}

class TFuzzFolder {
 public:
  TFuzzFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "simplex-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~TFuzzFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::string File(const char* name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

[[noreturn]] void Finding(const std::string& what) {
  std::fprintf(stderr, "FINDING: %s\n", what.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > MaxInput) return -1;
  static const TFuzzFolder folder;
  static const std::string problem = folder.File("problem.txt");
  {
    std::ofstream out(problem, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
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
      if (run.error.empty()) Finding("an error without a message");
      break;
    default:
      Finding("error: " + run.error);
  }
  return 0;
}
