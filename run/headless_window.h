#pragma once
// The window's services without a window, for the programs that drive the Start command
// headless: the batch companion, the cross-check, the fuzzer and the benchmarks.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/output_panel.h"

// An output panel that keeps its lines (UTF-8).
class TLinePanel : public IOutputPanel {
 public:
  void AddLine(std::string_view line) override { lines.emplace_back(line); }
  void Clear() override { lines.clear(); }
  std::vector<std::string> lines;
};

// An open-file dialog confirmed with a given file name every time.
class TFixedChooser : public IFileChooser {
 public:
  explicit TFixedChooser(std::string fileName) : fileName_(std::move(fileName)) {}
  bool Execute() override { return true; }
  std::string FileName() const override { return fileName_; }

 private:
  std::string fileName_;
};

// The focus step, counted.
class TFocusCounter : public IStartButtonFocus {
 public:
  void FocusStartButton() override { ++calls; }
  int calls = 0;
};
