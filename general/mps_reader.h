#pragma once
// The MPS format: free MPS, and fixed MPS where no name holds a blank (its fields are then
// separated by blanks). Sections NAME, OBJSENSE (one line "OBJSENSE MAX" or the word on the
// next line), ROWS (N, L, G, E; the first N row is the objective, further N rows are free
// rows), COLUMNS, RHS (a right-hand side of the objective row is the objective constant with
// the opposite sign), RANGES, BOUNDS (UP, LO, FX, FR, MI, PL; an UP bound below 0 on a column
// whose lower bound was not given makes the lower bound minus infinity) and ENDATA. Lines
// beginning with '*' are comments, and so is the rest of a line from a '$' that begins its
// field 3 or 5 (glpsol marks an empty column so). Integer markers, BV/LI/UI/SC bounds and the
// sections of quadratic or other problems are refused.

#include <string>

#include "general/general_problem.h"

// ReadMpsText: the problem in `text`; `fileName` names it in messages.
//   throws  EGeneralReadError ("<file>, Zeile L, Spalte C: ..." or "<file>, Zeile L: ...")
TGeneralProblem ReadMpsText(const std::string& text, const std::string& fileName);
// ReadMpsFile: likewise from the file; EInOutError when it cannot be read.
TGeneralProblem ReadMpsFile(const std::string& fileName);
