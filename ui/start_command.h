#pragma once
// The Start command: one press of the Start button runs one whole problem, from the choice of
// the problem file to the report of the result. Toolkit-neutral: the window, the batch
// companion and the tests drive it through the platform interfaces. It catches nothing: an
// error ends it at once and reaches the caller (the window's event dispatch shows it in the
// standard error box); every file it opened is closed on the way out.

#include "platform/output_panel.h"

void RunStartCommand(IFileChooser& dlg_DateiOeffnen, IOutputPanel& ausgabeMemo,
                     IStartButtonFocus& focus);
