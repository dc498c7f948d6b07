#pragma once
// The sensitivity analysis in the terms of the problem as written, exactly: how far each cost
// and each row's limit as written may move, all else as written, with the optimal basis of the
// standard form staying optimal (costs) or feasible (limits), the objective as written at each
// end and the variable or row whose column enters (costs) or leaves (limits) the basis there.
//
// One number as written moves a direction of the standard form: a cost moves the costs of its
// variable's columns (negated for a maximisation or for x = u - x', both parts of a split free
// variable, none of a fixed one) and, through a shifted bound, the objective's constant; a
// row's limit moves the right-hand side of its equation, and the limit of a range row also
// that of the range's own equation. The ranges along those directions at the exact optimal
// basis (exact/ranging.h) are the ranges as written, whatever steps the conversion took.

#include <gmpxx.h>

#include <string>
#include <vector>

#include "general/general_problem.h"
#include "general/standard_form.h"

// One end of a range as written.
struct TOriginalRangeEnd {
  bool finite = false;  // false: unbounded this way (the other fields are unset)
  mpq_class value;      // the number as written at this end
  mpq_class objective;  // the optimum there, in the sense as written, constant included
  std::string name;     // beyond it, the variable or row as written whose column enters (costs)
                        // or leaves (limits) the basis; empty: phase 1's artificial column of a
                        // redundant equation
};

// The range of a variable's cost as written.
struct TOriginalCostRange {
  mpq_class value;     // the cost as written
  bool basic = false;  // a column of the variable is basic (never for a fixed variable)
  TOriginalRangeEnd lower;
  TOriginalRangeEnd upper;
};

// Which limit of a row is ranged: the one of a <= row (upper), of a >= row (lower), both of an
// = row; of a range row the one that holds at the basis (the upper one when neither does, both
// when both do).
enum class TRangedLimit { Lower, Upper, Both };

// The range of a row's limit as written, with its prices in the terms as written (the rate of
// change of the objective as written per unit increase of the limit, as TOriginalAnswer's dual).
struct TOriginalRhsRange {
  int row = 0;  // the row as written (0-based)
  TRangedLimit limit = TRangedLimit::Upper;
  mpq_class value;  // the limit as written
  mpq_class dual;   // the rate at the basis
  TOriginalRangeEnd lower;
  TOriginalRangeEnd upper;
  // The range ends at the limit itself on a side: the rates there are one-sided, the least and
  // the greatest over all optimal duals (exact/ranging.h). Not finite: the problem as written
  // has no feasible point on that side.
  bool degenerate = false;
  bool downFinite = true;
  mpq_class down;  // the rate as the limit decreases
  bool upFinite = true;
  mpq_class up;  // the rate as the limit increases
};

struct TOriginalRanging {
  bool degenerate = false;                // a basic variable of the standard form is 0
  std::vector<TOriginalCostRange> costs;  // per variable as written
  std::vector<TOriginalRhsRange> rhs;     // per row with a limit (free rows have none), in order
};

// RangeAsWritten: the ranges of `problem` at `basis`, an optimal basis of `form.problem` (basic
// columns in basis order, 1-based, n + e phase 1's artificial column of equation e, as
// TExactAnswer::basis).
//   throws  std::invalid_argument when `basis` is not an optimal basis of the standard form;
//           std::bad_alloc
TOriginalRanging RangeAsWritten(const TGeneralProblem& problem, const TStandardForm& form,
                                const std::vector<int>& basis);

// The name as written of the variable or row that a column of the standard form (0-based)
// belongs to.
const std::string& OriginalNameOfColumn(const TGeneralProblem& problem,
                                        const TColumnOrigin& origin);
