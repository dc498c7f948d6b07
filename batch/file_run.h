#pragma once
// One file of a simplex-batch call: the Start command's run on it (panel lines, error text,
// final workspace), the exact answer when asked for, and the JSON object that reports them.
// Plain C++ on the standard library and JSON, without GMP: the exact answer comes through the
// interface of run/exact_access.h, served in process.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exact/exact_answer.h"
#include "platform/zeroed_storage.h"
#include "report/report.h"
#include "run/exact_access.h"
#include "run/run_record.h"
#include "solver/workspace.h"

class IPressConversion;  // run/start_command.h

struct TFileRun {
  std::string file;                // as given
  std::string path;                // as opened: made absolute, as the window's dialog gives it
  std::vector<std::string> panel;  // the output panel's lines (UTF-8)
  std::string errorText;           // the error box's text; empty when the run completed
  std::string errorKind;           // then the error's kind (ErrorKind)
  TZeroedPtr<TWorkspace> state;    // the final workspace of a completed run
  // Who decided the run, with the exact answer: the judge's, or the one asked for after a run
  // the float run decided (AskExact).
  TRunRecord record;
  // The exact answer was asked for (--exact); Exact() gives it.
  bool exactAsked = false;
  // Without the exact answer: the sensitivity analysis alone, when asked for and the run ended
  // optimal (TExactRanging::present false when the exact answer is not an optimum).
  std::optional<TExactRanging> ranging;
  // A malformed number that ended the run: where it stands (from 1) and the token as read.
  long errorLine = 0;  // 0: the error was not a malformed number
  long errorColumn = 0;
  std::string errorToken;
  // The system's code of an I/O error that ended the run; 0 for any other end.
  int ioErrorCode = 0;
  // Then the file whose operation failed and the system's error number, when the system said it
  // (EInOutError::Path, SystemCode): the run log, for instance.
  std::string ioErrorPath;
  int ioSystemCode = 0;
  // What a grader should know of a file that was read (missing numbers read as 0), in German.
  std::vector<std::string> warnings;
  // A file as people write it (LP, MPS; batch/general_file.h): the fields its JSON object adds
  // (the answer in the terms as written, where a refusal stands); none for the tool's format.
  std::optional<nlohmann::ordered_json> general;
  // Such a file's text and its conversion, for the report.
  std::optional<TReportOriginal> original;

  // The exact answer, when it was asked for and the file reads as a problem: the record's.
  const TExactReply* Exact() const { return exactAsked && record.exact ? &*record.exact : nullptr; }
};

// RunFile: one press of Start on `file` (made absolute first), with `arbiter` deciding what the
// acceptance test does not pass (RunStartCommand; asked with the sensitivity analysis when
// `ranged`, which must then be what `exact` or `ranging` asks as well); then, when `exact` is
// given, the exact answer through it (the judge's when it decided the run),
// started from the run's final basis when the run completed; else, when `ranging` is given and
// the run ended optimal, the sensitivity analysis alone through it (AskExact). Never
// throws an error of the run: it is kept in errorText. A `path` that is not empty is the file to
// read in its place (standard input's copy); a `logName` that is not empty the run log's name
// instead of <path>.out. A `conversion` is the press's way from the chosen file to the problem file
// it reads (RunStartCommand). With `keepPath` the run records its path (TRunRecord::keepPath,
// for the report), and every exact answer is asked with the tableaux along it.
//   throws  what exact->Solve throws
TFileRun RunFile(const std::string& file, IExactSolver* exact, IExactSolver* arbiter = nullptr,
                 const std::string& path = {}, const std::string& logName = {},
                 IPressConversion* conversion = nullptr, IExactSolver* ranging = nullptr,
                 bool ranged = false, bool keepPath = false);

// After the run of `run` on `problemFile` (the file in the tool's own format that it read):
// the exact answer through `exact` (kept in run.record, run.Exact()), or, without it, when the run
// ended optimal, the sensitivity analysis through `ranging` (run.ranging; a solver that asks for
// it). An answer that gives none (the file no longer reads) leaves a warning. When the exact answer
// decided the run (run.record), it is that answer, not asked again. A record that keeps the run's
// path asks with the tableaux along it.
//   throws  what exact->Solve throws; std::bad_alloc
void AskExact(TFileRun& run, const std::string& problemFile, IExactSolver* exact,
              IExactSolver* ranging);

TRunOutcome FloatOutcome(const TFileRun& run);

// The JSON object of one file (fields in a fixed order), with the exact answer when there is
// one. Texts that are not valid UTF-8 (a file name, a token) are made valid, each invalid byte
// replaced by U+FFFD; the file name's bytes are then kept as well, escaped, in "file_bytes".
nlohmann::ordered_json JsonReport(const TFileRun& run);

// Adds "ranging" to `report`: the exact sensitivity analysis, when the run ended optimal and
// the exact answer, or the analysis asked for alone, holds one (asked for with
// TExactRequest::ranging, and the exact answer an optimum too).
void AddRanging(nlohmann::ordered_json& report, const TFileRun& run);

// `bytes` in printable ASCII: a byte outside 0x20..0x7E as \xHH, a backslash as two.
std::string EscapedBytes(std::string_view bytes);

// The line that standard error shows for the run's error (empty when it completed): the error
// box's text, the place and token of a malformed number, the cause of a failed write.
std::string ErrorDetail(const TFileRun& run);
