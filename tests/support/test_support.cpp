#include "tests/support/test_support.h"

#include <filesystem>
#include <sstream>

std::string ReadGolden(const std::string& name) {
  const std::string path = std::string(SIMPLEX_GOLDEN_DIR) + "/" + name;
  if (!FileExists(path)) ADD_FAILURE() << "missing golden file " << path;
  return ReadBytes(path);
}

::testing::AssertionResult MatchesGolden(const std::string& name, const std::string& actual) {
  const std::filesystem::path kept = std::filesystem::path(SIMPLEX_GOLDEN_ACTUAL_DIR) / name;
  std::error_code failed;
  std::filesystem::create_directories(kept.parent_path(), failed);
  WriteBytes(kept.string(), actual);
  return SameText(ReadGolden(name), actual);
}

::testing::AssertionResult SameText(const std::string& expected, const std::string& actual) {
  if (expected == actual) return ::testing::AssertionSuccess();
  std::istringstream e(expected);
  std::istringstream a(actual);
  std::string el;
  std::string al;
  for (int line = 1;; ++line) {
    const bool moreE = static_cast<bool>(std::getline(e, el));
    const bool moreA = static_cast<bool>(std::getline(a, al));
    if (!moreE && !moreA) break;
    if (moreE != moreA || el != al) {
      return ::testing::AssertionFailure()
             << "first difference at line " << line << ":\n  expected: \"" << (moreE ? el : "<end>")
             << "\"\n  actual:   \"" << (moreA ? al : "<end>") << "\"";
    }
  }
  return ::testing::AssertionFailure() << "texts differ (line ends or last line)";
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) {
    text += line;
    text += '\n';
  }
  return text;
}
