/*
 * Compares produced text with stored golden files, splits and rewrites text for such comparisons,
 * and checks raised I/O errors. MatchesGolden stores the actual text first, then passes the golden
 * content from ReadGolden to SameText, which looks for the first differing line.
 */
#include "tests/support/test_support.h"

#include <filesystem>
#include <sstream>

std::string ReadGolden(const std::string& name) {
  const std::string path = std::string(SIMPLEX_GOLDEN_DIR) + "/" + name;
  // ADD_FAILURE does not leave the function: the test is marked failed, and the read below still
  // supplies a text to compare.
  if (!FileExists(path)) ADD_FAILURE() << "missing golden file " << path;
  return ReadBytes(path);
}

::testing::AssertionResult MatchesGolden(const std::string& name, const std::string& actual) {
  const std::filesystem::path kept = std::filesystem::path(SIMPLEX_GOLDEN_ACTUAL_DIR) / name;
  std::error_code failed;
  // `name` may contain subfolders, so the parent of the full path is created. Writing comes before
  // comparing, so the text is kept whether or not it matches.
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
    // The flags are compared as well as the lines, since a text that ends early may differ only by
    // a missing empty line.
    if (moreE != moreA || el != al) {
      return ::testing::AssertionFailure()
             << "first difference at line " << line << ":\n  expected: \"" << (moreE ? el : "<end>")
             << "\"\n  actual:   \"" << (moreA ? al : "<end>") << "\"";
    }
  }
  // getline drops the "\n", so "a" and "a\n" both give the single line "a" and end up here.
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

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  // The search resumes after the inserted text, so a `to` that contains `from` is not replaced
  // again. `from` must not be empty, or the loop would not end.
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

std::string FirstLines(const std::string& text, int count, std::string_view lineEnd) {
  std::size_t end = 0;
  for (int k = 0; k < count; ++k) {
    const std::size_t at = text.find(lineEnd, end);
    if (at == std::string::npos) return text;
    // `end` stays just past the last line end found: for "a\nb\nc" and count 2 it goes 0, 2, 4,
    // giving "a\nb\n".
    end = at + lineEnd.size();
  }
  return text.substr(0, end);
}

std::vector<std::string> Lines(const std::string& text, std::string_view lineEnd) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find(lineEnd, start)) != std::string::npos;
       start = end + lineEnd.size()) {
    lines.push_back(text.substr(start, end - start));
  }
  // For "a\nb" `start` stops at 2 while the size is 3, which fails. Empty text passes with no
  // lines.
  EXPECT_EQ(start, text.size()) << "every line ends with its line end";
  return lines;
}

::testing::AssertionResult RaisesIoError(const std::function<void()>& run, int code,
                                         const std::string& message) {
  try {
    run();
  } catch (const EInOutError& error) {
    if (error.Code() == code && error.Message() == message) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "expected I/O error " << code << " \"" << message << "\", got I/O error "
           << error.Code() << " \"" << error.Message() << "\"";
  } catch (const std::exception& other) {
    return ::testing::AssertionFailure() << "expected I/O error " << code << " \"" << message
                                         << "\", got another error: " << other.what();
  }
  // Reached only when `run` returned normally, as both handlers return; an exception of neither
  // type passes on to the caller.
  return ::testing::AssertionFailure()
         << "expected I/O error " << code << " \"" << message << "\", none was raised";
}
