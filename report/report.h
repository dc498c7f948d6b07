#pragma once
// The report of one run as a self-contained German HTML page (inline CSS and SVG, no script, no
// network, printable on A4): the problem as a formula, the result with its exact certificate,
// the sensitivity analysis, the final tableau and, for two free variables, a picture of the
// feasible region.

#include <string>
#include <string_view>
#include <vector>

#include "exact/exact_answer.h"

// A file as people write it (CPLEX LP, MPS): its text and how its standard form maps back.
struct TReportOriginal {
  std::string format;                     // "CPLEX-LP" or "MPS"
  std::string text;                       // the file as written (UTF-8)
  std::vector<std::string> steps;         // the conversion's steps, a German sentence each
  std::vector<std::string> columnLabels;  // per column of the standard form, e.g. "s(c1)"
  std::vector<std::string> answer;        // the answer in the terms as written, German lines
};

struct TReportInput {
  std::string fileName;                         // the problem file as given
  TRunOutcome runOutcome = TRunOutcome::Error;  // the float run's end
  std::string errorText;                        // its error, when it ended in one
  std::string runLog;                         // the run log's text (UTF-8); empty: none was written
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
