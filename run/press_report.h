#pragma once
// The report page (report/report.h) of a press of Start, for the window and simplex-batch: the
// exact answer with its sensitivity analysis and the tableaux of the run log's iterations, and
// for an LP or MPS file its text and conversion. Links GMP through the press of such files.

#include <string>
#include <vector>

#include "general/general_run.h"
#include "report/report.h"
#include "run/exact_access.h"
#include "run/general_press.h"
#include "run/run_record.h"
#include "solver/workspace.h"

// What the report shows of the LP or MPS file that `press` converted, read from `path` (at most
// its first 20000 bytes), with the answer as written in `answer` (German lines).
TReportOriginal ReportOriginalOf(const TGeneralPress& press, const std::string& path,
                                 const std::vector<std::string>& answer);

// The sensitivity analysis in the terms as written of the file that `press` converted, at
// `basis` (an optimal basis of its standard form, as TExactRanging::basis); not present when
// the press converted no file or `basis` is not an optimal basis.
//   throws  std::bad_alloc
TReportRanging OriginalRangingOf(const TGeneralPress& press, const std::vector<int>& basis);

// The final state of a press on an LP or MPS file, as the answer in the terms as written takes
// it.
TGeneralFloatRun GeneralFloatRunOf(const TWorkspace& completed);

// The lines of the answer as written that a report shows: the float answer's lines, then the
// exact optimum (objective and variables) when one was found and checked.
std::vector<std::string> ReportAnswerLines(const TGeneralAnswer& answer);

// `request` as a report asks it: with the sensitivity analysis, and with the tableaux of the
// iterations in `runLog` when the problem is small enough to show them in fractions.
TExactRequest ReportRequest(TExactRequest request, const std::string& runLog);

// The proof of the outcome a press reports, as its page names it: none after an error (the run
// did not complete).
TReportProof ReportProofOf(const TRunDecision& decision, bool completed);

// The page of a press on `chosen` (the file as chosen) that has ended: `completed` its final
// workspace, or null after an error, whose box's text is `errorText`; `runLog` its run log's
// text (empty: none); `press` the press's conversion (an LP or MPS file when it converted);
// `proof` the proof of its outcome (ReportProofOf). The exact answer comes through `exact`.
//   throws  what exact.Solve throws
std::string PressReportHtml(const std::string& chosen, const TWorkspace* completed,
                            const std::string& errorText, const std::string& runLog,
                            const TGeneralPress& press, IExactSolver& exact, TReportProof proof);
