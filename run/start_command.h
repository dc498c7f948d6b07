#pragma once
// The Start command: one press of the Start button runs one whole problem, from the choice of
// the problem file to the report of the result. Toolkit-neutral: the window, the batch
// companion and the tests drive it through the platform interfaces. It catches nothing: an
// error ends it at once and reaches the caller (the window's event dispatch shows it in the
// standard error box); every file it opened is closed on the way out.

#include <string>

#include "platform/output_panel.h"
#include "solver/workspace.h"

class IExactSolver;
struct TProblemFileReport;  // io/problem_file.h

// RunStartCommand: one press. The dialog chooses the problem file; a cancel adds
// "File existiert nicht !" and an empty line and touches no file. Otherwise: read the problem
// into a fresh all-zero workspace (a read error ends the press with the panel untouched and no
// run log), create the run log <problem file>.out (replacing an old one), clear the panel,
// echo the problem to the panel and the log, solve, report the result in both, list the
// solution in the panel, close the log. The focus returns to the Start button only when the
// press ran to its end.
// The run log is buffered: its lines reach the system before every line added to the panel
// (the solver's included), when the buffer is full and at the close. A failed write (a full
// disk) therefore raises at the next of these flushes, not at the line that met it, and:
//   - the run log on disk is an exact prefix of the whole log;
//   - the panel shows no line added after the failed write, so never a result;
//   - the error ends the press; the focus step is skipped.
// When `finalState` is given, it must be all zero (a fresh workspace), and the press works in
// it: after a press that ran to its end it holds the final basis, the result and the record of
// the solve, for reports beyond the panel; after an error it holds what the press had reached
// and serves for nothing.
// `exact`, when given, is the way to the exact answer (run/exact_access.h) for the press; the
// press does not ask it yet.
//   throws  EInOutError (reading, creating, writing or closing), ECapacityError,
//           ERangeError, EMathError, EIterationLimit from the solver
// When `readReport` is given, it receives how much of the announced problem the file held,
// once the file has been read (ReadProblemFile). A `logName` that is not empty is the run log's
// name instead of <problem file>.out (the batch companion's folder for run logs).
void RunStartCommand(IFileChooser& dlg_DateiOeffnen, IOutputPanel& ausgabeMemo,
                     IStartButtonFocus& focus, TWorkspace* finalState = nullptr,
                     IExactSolver* exact = nullptr, TProblemFileReport* readReport = nullptr,
                     const std::string& logName = {});
