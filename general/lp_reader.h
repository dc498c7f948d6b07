#pragma once
// The CPLEX LP format, in its usual subset: Minimize/Maximize (and the abbreviations) with an
// objective (optional name, optional constant); Subject To with named or unnamed rows, the
// relations <=, >=, =, =<, =>, < and >, terms on either side, and a range written
// "lo <= terms <= hi"; Bounds (lower, upper, both, fixed, free, -inf/+inf); End. A backslash
// starts a comment up to the end of its line; keywords are case-insensitive. A row's right-hand
// side ends with its line. General, Binary, Semi-continuous and SOS sections and quadratic
// terms are refused.

#include <string>

#include "general/general_problem.h"

// ReadLpText: the problem in `text`; `fileName` names it in messages.
//   throws  EGeneralReadError ("<file>, Zeile L, Spalte C: ..." or "<file>, Zeile L: ...")
TGeneralProblem ReadLpText(const std::string& text, const std::string& fileName);
// ReadLpFile: likewise from the file; EInOutError when it cannot be read.
TGeneralProblem ReadLpFile(const std::string& fileName);
