#pragma once
// The one line buffer through which the solver builds its run-log lines: reserved once, then
// cleared and refilled for every line, so writing a report allocates nothing.

#include <string>

inline std::string& LogLine() {
  thread_local std::string line = [] {
    std::string text;
    text.reserve(512);
    return text;
  }();
  line.clear();
  return line;
}
