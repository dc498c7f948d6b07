#pragma once
// The Start command: one press of the Start button runs one whole problem, from the choice of
// the problem file to the report of the result. Toolkit-neutral: the window, the batch
// companion and the tests drive it through the platform interfaces. It catches nothing: an
// error ends it at once and reaches the caller (the window's event dispatch shows it in the
// standard error box); every file it opened is closed on the way out.

#include <string>
#include <vector>

#include "platform/output_panel.h"
#include "solver/workspace.h"

class IExactSolver;
struct TProblemFileReport;  // io/problem_file.h
struct TRunRecord;          // run/run_record.h

// A press on a file written in another format (LP, MPS) that is converted before the run. For a
// problem file of the tool's own format it returns the chosen file and no lines, and the press
// is exactly the ordinary one.
class IPressConversion {
 public:
  virtual ~IPressConversion() = default;
  // The problem file to read for the chosen file `chosen` (the converted problem, or `chosen`
  // itself). Raises the refusal of a file that does not read or convert; the press then ends
  // as on a read error (panel untouched, no run log).
  virtual std::string ProblemFile(const std::string& chosen) = 0;
  // The lines that begin the run log (none for the tool's own format).
  virtual std::vector<std::string> LogPrologue() = 0;
  // The lines that follow the result in the run log and the panel, after an empty line (none
  // for the tool's own format), from the workspace as the solve left it.
  virtual std::vector<std::string> ResultEpilogue(const TWorkspace& ws) = 0;
};

// The line before the exact result when the exact solver corrects the float outcome, and when
// the run ended at the iteration cap (there is no float outcome to correct).
inline constexpr const char* ExactCorrectionLine =
    "Gleitkommaergebnis nicht bestätigt; exakt berechnet:";
inline constexpr const char* ExactAfterCapLine =
    "Kein Gleitkommaergebnis nach 20000 Iterationen; exakt berechnet:";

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
// `exact`, when given, is the way to the exact answer (run/exact_access.h), which decides every
// run that the acceptance test of the solve does not pass and every run that reaches the
// iteration cap. The exact answer is that of the problem file as written (every decimal taken
// exactly), started from the final basis (at the cap: the basis reached). When it confirms the
// float outcome (an optimum: at its final basis), the run reports as usual, an optimum whose
// float values did not hold with the exact values of that basis. Otherwise the run log (after
// its empty line) and the panel (after "Simplex beendet !", if reached) get ExactCorrectionLine,
// or after the cap ExactAfterCapLine, then the usual result lines of the exact outcome, its
// values rounded to 80 bits and written in the usual formats; the solution lists the nonzero
// values as basic (ascending), the rest at 0. Without `exact` a run in doubt reports its float
// outcome as it stands and one at the cap ends with EIterationLimit; when `exact` gives no
// checked answer, the run ends with ENumericallyUnstable (or EIterationLimit at the cap).
// With `conversion`, the file read is the one it gives, the run log is still named after
// the chosen file, begins with its prologue and ends, after the result lines, with its
// epilogue, which the panel shows after the result too.
//   throws  EInOutError (reading, creating, writing or closing), ECapacityError,
//           ERangeError, EMathError, EIterationLimit from the solver, ENumericallyUnstable;
//           what exact->Solve throws (std::bad_alloc)
// When `readReport` is given, it receives how much of the announced problem the file held,
// once the file has been read (ReadProblemFile). A `logName` that is not empty is the run log's
// name instead of <problem file>.out (the batch companion's folder for run logs).
// When `record` is given, the press records there who decided its outcome and why, and keeps
// the exact answer that decided it (asked with the sensitivity analysis when
// record->exactRanged is set on entry); with record->keepPath set on entry, the solver records
// the run's path there as it goes, and the exact answer is asked with its tableaux; the exact
// values that the listing shows are written from that answer, those beyond the 80-bit range from
// their leading decimal digits (never as an infinity).
void RunStartCommand(IFileChooser& dlg_DateiOeffnen, IOutputPanel& ausgabeMemo,
                     IStartButtonFocus& focus, TWorkspace* finalState = nullptr,
                     IExactSolver* exact = nullptr, IPressConversion* conversion = nullptr,
                     TProblemFileReport* readReport = nullptr, const std::string& logName = {},
                     TRunRecord* record = nullptr);
