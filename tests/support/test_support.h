#pragma once
// Helpers shared by the tests.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.h"
#include "platform/output_panel.h"
#include "run/headless_window.h"
#include "tests/support/test_files.h"

// Checks that `statement` raises `type` whose message is exactly `message` (UTF-8).
#define EXPECT_THROW_MSG(statement, type, message)                                 \
  do {                                                                             \
    try {                                                                          \
      statement;                                                                   \
      ADD_FAILURE() << "expected " #type " with message: " << (message);           \
    } catch (const type& thrown_) {                                                \
      EXPECT_EQ(std::string(thrown_.what()), std::string(message));                \
    } catch (const std::exception& other_) {                                       \
      ADD_FAILURE() << "expected " #type ", got another error: " << other_.what(); \
    }                                                                              \
  } while (false)

// Whether `run` raises EInOutError with exactly `code` and `message`; on failure the message
// says what happened instead. Free of the test's own state, so a forked child can use it too.
::testing::AssertionResult RaisesIoError(const std::function<void()>& run, int code,
                                         const std::string& message);

// Checks that `statement` raises EInOutError with the given code and message.
#define EXPECT_IO_ERROR(statement, code, message) \
  EXPECT_TRUE(RaisesIoError([&] { statement; }, (code), (message))) << #statement

// The content of tests/golden/<name>.
std::string ReadGolden(const std::string& name);

// Compares `actual` with tests/golden/<name> and keeps it as <build>/golden-actual/<name>, from
// where scripts/regenerate-golden takes it.
::testing::AssertionResult MatchesGolden(const std::string& name, const std::string& actual);

// Compares two texts byte for byte; on a difference it reports the first differing line.
::testing::AssertionResult SameText(const std::string& expected, const std::string& actual);

// Joins lines with "\n" after each (the form in which panel transcripts are stored).
std::string JoinLines(const std::vector<std::string>& lines);

// `text` with every `from` replaced by `to`.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to);

// The first `count` lines of `text` with their line ends; all of `text` when it has fewer.
std::string FirstLines(const std::string& text, int count, std::string_view lineEnd = "\n");

// The lines of `text` without their line ends. Every line must end with `lineEnd`: a rest
// after the last line end is a failure of the test (and is not returned).
std::vector<std::string> Lines(const std::string& text, std::string_view lineEnd);

// The window's services for the tests: the panel and the focus step of the batch companion,
// and an open-file dialog that answers with prepared results.
using TFakePanel = TLinePanel;
using TFakeFocus = TFocusCounter;

class TFakeChooser : public IFileChooser {
 public:
  // Runs `action` (when set) at the moment of the choice, then answers.
  bool Execute() override {
    if (action) action();
    ++executions;
    return confirm;
  }
  std::string FileName() const override { return fileName; }
  bool confirm = true;
  std::string fileName;
  int executions = 0;
  std::function<void()> action;
};
