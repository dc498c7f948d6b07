#pragma once
// Files as people write them (CPLEX LP, MPS) in simplex-batch: the run of one through the press
// that converts it into the standard form (run/general_press.h), with its answer in the terms as
// written for the JSON object ("original"), and --convert, which writes the standard form and
// the map of its columns and rows. Links GMP (the readers and the conversion are exact).

#include <optional>
#include <string>

#include "batch/file_run.h"
#include "general/general_problem.h"

// The format of `file`: `forced` when given, else by its extension; standard input ("-") is
// of the tool's own format unless forced.
TProblemFormat FormatOfArgument(const std::string& file, std::optional<TProblemFormat> forced);

// RunFile on an LP or MPS file read in `format`: the run log and the panel as the press gives
// them (conversion first, the answer as written last); with `exact`, the exact answer of the
// standard form (JSON "exact") and the exact certificate mapped back and checked against the
// problem as written (in "original"). A refusal of the reader or the conversion ends the run as
// an error of kind "general_read" or "converted_capacity", with "line" and "column" in the JSON
// where the reader names them. Without `exact`, `ranging` gives the sensitivity analysis of an
// optimum of the standard form (AskExact); `ranged` and `keepPath` as for RunFile.
//   throws  what exact->Solve throws
TFileRun RunGeneralFile(const std::string& file, TProblemFormat format, IExactSolver* exact,
                        IExactSolver* arbiter, const std::string& path = {},
                        const std::string& logName = {}, IExactSolver* ranging = nullptr,
                        bool ranged = false, bool keepPath = false);

// --convert: the standard form of `file` (read in `format`, not the tool's own) as a problem
// file of the tool's own format on standard output, the map of its columns and rows to
// `mapFile` or, when it is empty, to standard error. Returns the exit code: 0, or 1 after a
// refusal or a failed write (its message on standard error).
int ConvertCommand(const std::string& file, TProblemFormat format, const std::string& mapFile);
