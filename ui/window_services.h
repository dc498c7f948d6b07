#pragma once
// The window services that the Start command uses, over their Qt widgets: the output panel over
// a plain-text box, the open-file dialog over QFileDialog, and the focus of the Start button.

#include <QString>
#include <cfenv>

#include "platform/output_panel.h"

class QPlainTextEdit;
class QWidget;

// The run detects floating-point faults from the IEEE status flags, so the floating-point work
// that Qt does on its behalf (the file dialog's event loop, text layout, painting) must not show
// there: every call into Qt during a run leaves the floating-point environment, flags and modes,
// as it was.
class TFpEnvironmentKeeper {
 public:
  TFpEnvironmentKeeper() { std::fegetenv(&environment_); }
  ~TFpEnvironmentKeeper() { std::fesetenv(&environment_); }
  TFpEnvironmentKeeper(const TFpEnvironmentKeeper&) = delete;
  TFpEnvironmentKeeper& operator=(const TFpEnvironmentKeeper&) = delete;

 private:
  std::fenv_t environment_;
};

// The output panel over `memo`, used as an ordered list of lines: AddLine appends a line at the
// end (below whatever the user typed) and moves the caret there, as the user should see the
// newest line; Clear empties the box. Does not take ownership of `memo`.
class TMemoPanel : public IOutputPanel {
 public:
  explicit TMemoPanel(QPlainTextEdit& memo) : memo_(memo) {}
  void AddLine(std::string_view line) override;
  void Clear() override;

 private:
  QPlainTextEdit& memo_;
  // An empty box holds no line, and a box holding one empty line looks the same; this tells
  // them apart so that the next line goes below the empty one.
  bool holdsOneEmptyLine_ = false;
};

// The open-file dialog: Qt's own file dialog, modal over `owner`, showing every file (its list
// of file types begins with all files, then LP and MPS files), no title of its own and no
// initial folder; the chosen name need not exist, and the dialog can be resized. It offers the name
// chosen last as its initial name; a cancel keeps that name.
class TOpenFileDialog : public IFileChooser {
 public:
  explicit TOpenFileDialog(QWidget* owner) : owner_(owner) {}
  bool Execute() override;
  // The chosen path in the file system's encoding.
  std::string FileName() const override;
  // Offers `fileName` as the initial name the next time, as if it had been chosen.
  void SetFileName(const QString& fileName) { fileName_ = fileName; }

 private:
  QWidget* owner_;
  QString fileName_;
};

// Gives the keyboard focus to `button` (the window's active control).
class TButtonFocus : public IStartButtonFocus {
 public:
  explicit TButtonFocus(QWidget& button) : button_(button) {}
  void FocusStartButton() override;

 private:
  QWidget& button_;
};
