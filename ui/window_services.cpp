/*
 * Carries the Start command's panel, dialog and focus calls over to Qt widgets; each call that
 * drives a widget holds a keeper, which restores the floating-point environment on every return.
 */
#include "ui/window_services.h"

#include <QFile>
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

void TMemoPanel::AddLine(std::string_view line) {
  const TFpEnvironmentKeeper keeper;
  const QString text = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
  // After Clear, AddLine("") inserts no block and sets the flag; a following "x" then opens a
  // second block instead of filling the empty one.
  const bool holdsNoLine = memo_.document()->isEmpty() && !holdsOneEmptyLine_;
  // A cursor apart from the widget's own, so a selection made by the user is not overwritten.
  QTextCursor cursor(memo_.document());
  cursor.movePosition(QTextCursor::End);
  if (!holdsNoLine) {
    cursor.insertBlock();
  }
  cursor.insertText(text);
  holdsOneEmptyLine_ = holdsNoLine && text.isEmpty();
  memo_.setTextCursor(cursor);
}

void TMemoPanel::Clear() {
  const TFpEnvironmentKeeper keeper;
  memo_.clear();
  holdsOneEmptyLine_ = false;
}

bool TOpenFileDialog::Execute() {
  const TFpEnvironmentKeeper keeper;
  QFileDialog dialog(owner_);
  // Qt's own dialog everywhere: a desktop's native one may refuse a name that does not exist.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setSizeGripEnabled(true);
  if (!fileName_.isEmpty()) {
    dialog.selectFile(fileName_);
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return false;
  }
  // Reached only on acceptance, so a cancel leaves the earlier name.
  fileName_ = dialog.selectedFiles().constFirst();
  return true;
}

std::string TOpenFileDialog::FileName() const { return QFile::encodeName(fileName_).toStdString(); }

void TButtonFocus::FocusStartButton() {
  const TFpEnvironmentKeeper keeper;
  button_.setFocus(Qt::OtherFocusReason);
}
