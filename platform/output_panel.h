#pragma once
// The services of the window that the Start command uses, as small interfaces so that the
// Qt window, the batch companion and the tests drive the same command.

#include <string>
#include <string_view>

// The output panel: an ordered list of text lines (UTF-8) that is only appended to or cleared.
class IOutputPanel {
 public:
  virtual ~IOutputPanel() = default;
  virtual void AddLine(std::string_view line) = 0;
  virtual void Clear() = 0;
};

// The open-file dialog. Execute() shows it and yields true when a name was confirmed;
// FileName() is the confirmed full path (the file need not exist). The dialog starts the next
// time at the name chosen last.
class IFileChooser {
 public:
  virtual ~IFileChooser() = default;
  virtual bool Execute() = 0;
  virtual std::string FileName() const = 0;
};

// Gives the keyboard focus to the Start button.
class IStartButtonFocus {
 public:
  virtual ~IStartButtonFocus() = default;
  virtual void FocusStartButton() = 0;
};
