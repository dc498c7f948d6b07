#pragma once
// The report of one run as a self-contained German HTML page (inline CSS and SVG, no script, no
// network, printable on A4): the problem as a formula, the result with its exact certificate,
// the sensitivity analysis, the final tableau and, for two free variables, a picture of the
// feasible region.

#include <string>
#include <string_view>

#include "exact/exact_answer.h"

struct TReportInput {
  std::string fileName;                         // the problem file as given
  TRunOutcome runOutcome = TRunOutcome::Error;  // the float run's end
  std::string errorText;                        // its error, when it ended in one
  std::string runLog;                  // the run log's text (UTF-8); empty: none was written
  const TExactReply* exact = nullptr;  // the exact answer with its sensitivity analysis
                                       // (TExactRequest::ranging), when there is one
};

// The page.
std::string ReportHtml(const TReportInput& input);

// `text` with &, <, >, " and ' as character references.
std::string HtmlEscaped(std::string_view text);
