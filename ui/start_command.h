#pragma once
// The Start command: one press of the Start button runs one whole problem, from the choice of
// the problem file to the report of the result. Toolkit-neutral: the window, the batch
// companion and the tests drive it through the platform interfaces. It catches nothing: an
// error ends it at once and reaches the caller (the window's event dispatch shows it in the
// standard error box); every file it opened is closed on the way out.

#include <optional>
#include <string>
#include <vector>

#include "platform/output_panel.h"
#include "solver/workspace.h"

// The exact solver's answer to a run that the acceptance test did not pass or that ended at the
// iteration cap.
struct TExactVerdict {
  bool confirms = false;  // the float outcome stands exactly (an optimum: at its final basis)
  bool infeasible = false;
  bool unbounded = false;
  TReal z = 0;           // an optimum: c.x, rounded to the nearest 80-bit value
  std::vector<TReal> x;  // an optimum: x_1..x_n, each rounded likewise
};

// The way from the Start command to the exact solver (in process or through the exact module).
class IExactArbiter {
 public:
  virtual ~IExactArbiter() = default;
  // The exact answer for the problem file `path`, read as written (every decimal exactly),
  // started from the final basis in ws (capped: the run ended at the iteration cap, where
  // basisList holds the basis it had reached); nullopt when the exact solver gives no checked
  // answer or is not available.
  virtual std::optional<TExactVerdict> Decide(const std::string& path, const TWorkspace& ws,
                                              bool capped) = 0;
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
// The outcome of the solve faces the acceptance test; a run it does not pass, or one that
// reaches the iteration cap, is decided by `arbiter`: when it confirms the float outcome, the run
// reports that as usual; otherwise the run log (after its empty line) and the panel (after
// "Simplex beendet !", if that was reached) get ExactCorrectionLine or, after the cap,
// ExactAfterCapLine, then the usual result lines of the exact outcome, with the exact values
// rounded to the formats of the listing. Without an arbiter a run in doubt reports its float
// outcome as it stands; when the arbiter gives no answer, it ends with ENumericallyUnstable. A
// run at the cap without an answer ends with EIterationLimit.
// When `finalState` is given, it must be all zero (a fresh workspace), and the press works in
// it: after a press that ran to its end it holds the final basis, the result and the record of
// the solve, for reports beyond the panel; after an error it holds what the press had reached
// and serves for nothing.
//   throws  EInOutError (reading, creating, writing or closing), ECapacityError,
//           ERangeError, EMathError, EIterationLimit from the solver, ENumericallyUnstable
void RunStartCommand(IFileChooser& dlg_DateiOeffnen, IOutputPanel& ausgabeMemo,
                     IStartButtonFocus& focus, TWorkspace* finalState = nullptr,
                     IExactArbiter* arbiter = nullptr);
