#pragma once
// The report of one run as a self-contained German HTML page (inline CSS and SVG, no script, no
// network, printable on A4): the problem as a formula, the result with its exact certificate,
// the sensitivity analysis, the final tableau and, for two free variables, a picture of the
// feasible region.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "exact/exact_answer.h"
#include "solver/run_path.h"

// One end of a range in the terms as written.
struct TReportRangeEnd {
  bool finite = false;    // false: unbounded this way; the values are empty
  TExactValue value;      // the cost or limit as written at this end
  TExactValue objective;  // the optimum there, in the sense as written
  std::string name;       // beyond it, the variable or row whose column enters (costs) or
                          // leaves (limits) the basis; empty: none
};

// The range of a cost or of a row's limit as written. (The values first, the texts and flags
// last, so that the struct carries little padding.)
struct TReportRange {
  TExactValue value;  // the cost or limit as written
  TExactValue dual;   // a row: the rate of the objective as written per unit of the limit
  // A row: the one-sided rates as the limit falls (down) and rises (up), when finite below.
  TExactValue down;
  TExactValue up;
  TReportRangeEnd lower;
  TReportRangeEnd upper;
  std::string name;    // the variable or the row
  std::string limit;   // a row's limit ranged: "upper", "lower" or "both"; empty for a cost
  bool basic = false;  // a cost: a column of its variable is basic
  // A row: the range ends at the limit itself on a side; the rates down and up are finite
  // (false: no feasible point on that side).
  bool degenerate = false;
  bool downFinite = true;
  bool upFinite = true;
};

// The sensitivity analysis in the terms as written (general/original_ranging.h).
struct TReportRanging {
  bool present = false;  // the exact answer is an optimum whose basis was ranged
  bool maximize = false;
  bool degenerate = false;
  std::vector<TReportRange> costs;  // per variable
  std::vector<TReportRange> rhs;    // per row with a limit
};

// A file as people write it (CPLEX LP, MPS): its text and how its standard form maps back.
struct TReportOriginal {
  std::string format;                     // "CPLEX-LP" or "MPS"
  std::string text;                       // the file as written (UTF-8)
  std::vector<std::string> steps;         // the conversion's steps, a German sentence each
  std::vector<std::string> columnLabels;  // per column of the standard form, e.g. "s(c1)"
  std::vector<std::string> answer;        // the answer in the terms as written, German lines
  // Per column of the standard form, as the picture names it in the terms as written: its axis
  // (e.g. "x", or "y − 1" for a y shifted by its lower bound 1) and the line where it is 0 (e.g.
  // the row "holz" for its slack, "x = 4" for x at its upper bound 4).
  std::vector<std::string> axisNames;
  std::vector<std::string> lineNames;
  TReportRanging ranging;  // the sensitivity analysis as written, when there is one
};

// Which proof holds for the outcome the run reports.
enum class TReportProof : std::uint8_t {
  None,            // no outcome: the run ended in an error
  Enclosure,       // the acceptance test's enclosure under directed rounding proved the float run
  ExactConfirmed,  // the exact solver confirmed the float run's outcome
  ExactComputed,   // the exact solver computed the outcome (it corrected the float run's, or
                   // the run reached the iteration cap)
  Unproven,        // neither proof was reached: the float outcome stands unproven
};

struct TReportInput {
  std::string fileName;                         // the problem file as given
  TRunOutcome runOutcome = TRunOutcome::Error;  // the float run's end
  std::string errorText;                        // its error, when it ended in one
  TReportProof proof = TReportProof::None;      // the proof of the outcome reported
  // The run log's text (UTF-8), which the page shows as written; empty: none was written.
  std::string runLog;
  // The run's path (its record, run/run_record.h): the iterations that the page shows, in the
  // run log's numbers; null: none was recorded.
  const TRunPath* path = nullptr;
  const TExactReply* exact = nullptr;         // the exact answer with its sensitivity analysis
                                              // (TExactRequest::ranging), when there is one
  const TReportOriginal* original = nullptr;  // a file as people write it: what it converts to
};

// The page.
std::string ReportHtml(const TReportInput& input);

// `text` with every byte that does not belong to a valid UTF-8 sequence replaced by U+FFFD.
std::string ValidUtf8(std::string_view text);

// `text` with &, <, >, " and ' as character references.
std::string HtmlEscaped(std::string_view text);
