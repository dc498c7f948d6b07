/*
 * Shows the file dialog, reports a cancel in the panel, and focuses the Start button either way.
 */
#include "ui/start_command.h"

// Placeholder until the Start command lands.
void RunStartCommand(IFileChooser& dlg_DateiOeffnen, IOutputPanel& ausgabeMemo,
                     IStartButtonFocus& focus) {
  if (!dlg_DateiOeffnen.Execute()) {
    ausgabeMemo.AddLine("File existiert nicht !");
    ausgabeMemo.AddLine("");
  }
  focus.FocusStartButton();
}
