#pragma once
// Texts of the conversion: the standard-form problem in the tool's own file format, and the
// map of its columns and rows back to the problem as written (German).

#include <gmpxx.h>

#include <string>
#include <vector>

#include "general/general_problem.h"
#include "general/standard_form.h"

// The exact decimal text of `value` when its denominator divides a power of ten ("-2.5",
// "3", "0.125"), else the fraction "p/q".
std::string ExactText(const mpq_class& value);

// The standard-form problem as a problem file of the tool's own format: "m n", one line per
// equation with its coefficients and right-hand side (followed by a remark naming where the
// equation comes from, which the reader skips), then the costs. Every number is exact, so the
// file reads back as the same problem, except one whose exact text is longer than the reader's
// 64 characters: that one is written to 30 significant digits. Lines end with LF.
std::string StandardProblemText(const TGeneralProblem& problem, const TStandardForm& form);

// The problem as written, row by row ("Problem wie geschrieben"), and the conversion: each
// step, the columns and equations of the standard form with their origin, each variable as
// written in the columns, and the objective. German, lines end with LF.
std::string WrittenProblemText(const TGeneralProblem& problem);
std::string ConversionMapText(const TGeneralProblem& problem, const TStandardForm& form);

// Appends the lines of `text` (split at LF, without it) to `lines`.
void AppendLines(std::vector<std::string>& lines, const std::string& text);
