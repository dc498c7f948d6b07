#pragma once
// The report page (report/report.h) of a press of Start, for the window and simplex-batch: the
// run's path from its record, the exact answer with its sensitivity analysis and the tableaux of
// the path's iterations, and for an LP or MPS file its text and conversion. Links GMP through
// the press of such files.

#include <optional>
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
// iterations of `path` when the problem is small enough to show them in fractions.
TExactRequest ReportRequest(TExactRequest request, const TRunPath& path);

// The exact answer that the report of a press takes from its record: the one kept there when it
// was asked as the report asks it (with the tableaux along a path that the record keeps, and
// for an optimum with the sensitivity analysis); null when the record holds none such.
const TExactReply* ReportAnswerOf(const TRunRecord& record);

// The proof of the outcome a press reports, as its page names it: none after an error (the run
// did not complete).
TReportProof ReportProofOf(const TRunDecision& decision, bool completed);

// The page of a press on `chosen` (the file as chosen) that has ended: `completed` its final
// workspace, or null after an error, whose box's text is `errorText`; `record` its record (the
// path the page shows, and the exact answer that decided the run); `runLog` its run log's text,
// which the page shows as written (empty: none); `press` the press's conversion (an LP or MPS
// file when it converted). When the record holds no exact answer for the report
// (ReportAnswerOf), the exact answer comes through `exact` and is kept in `asked`.
//   throws  what exact.Solve throws
std::string PressReportHtml(const std::string& chosen, const TWorkspace* completed,
                            const std::string& errorText, const TRunRecord& record,
                            const std::string& runLog, const TGeneralPress& press,
                            IExactSolver& exact, std::optional<TExactReply>& asked);
