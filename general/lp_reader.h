#pragma once
// The CPLEX LP format, in its usual subset: Minimize/Maximize (and the abbreviations) with an
// objective (optional name, optional constant); Subject To with named or unnamed rows, the
// relations <=, >=, =, =<, =>, < and >, terms (and constants) on the left, a constant on the
// right, and a range written "lo <= terms <= hi"; Bounds (lower, upper, both, fixed, free,
// -inf/+inf); End. A backslash starts a comment up to the end of its line; keywords are
// case-insensitive. A row's right-hand side ends with its line. General, Binary,
// Semi-continuous and SOS sections and quadratic terms are refused.
//
// What a slip of the pen would turn into a different problem is refused, never guessed: a
// variable on the right-hand side, a decimal comma ("2,5"), a number glued to a name where
// the "e" could be an exponent ("2e1x", "2e") or to anything but a letter ("4;"), a name
// ending in ';', two signs in a row, a sign at the end of a right-hand side's line, a '*'
// without a variable after it.

#include <string>

#include "general/general_problem.h"

// ReadLpText: the problem in `text`; `fileName` names it in messages.
//   throws  EGeneralReadError ("<file>, Zeile L, Spalte C: ..." or "<file>, Zeile L: ...")
TGeneralProblem ReadLpText(const std::string& text, const std::string& fileName);
// ReadLpFile: likewise from the file; EInOutError when it cannot be read.
TGeneralProblem ReadLpFile(const std::string& fileName);
