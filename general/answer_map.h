#pragma once
// The answer of the standard form in the terms of the problem as written.
//
// Sign conventions:
//   objective       in the sense as written (a maximum for a maximisation), constant included
//   dual (row)      the change of the objective as written per unit increase of the row's
//                   limit that holds it (the shadow price): for a minimisation >= 0 on a >= row
//                   and <= 0 on a <= row, for a maximisation the other way round; any sign on
//                   an = row; for a range the sign says which limit holds (as for >= or <=);
//                   0 on a free row
//   reduced cost    cost - sum over rows of coefficient * dual, in the sense as written
//   farkas (row)    multipliers proving an empty region whatever the sense: >= 0 on the lower
//                   limit of a row, <= 0 on its upper limit; the sum of multiplier * limit
//                   exceeds the largest value that sum(multiplier * row terms) takes within the
//                   variables' bounds
//   ray (variable)  a direction along which every point stays feasible and the objective as
//                   written improves without end (falls for a minimisation, rises for a
//                   maximisation)

#include <gmpxx.h>

#include <vector>

#include "exact/exact_solver.h"
#include "general/general_problem.h"
#include "general/standard_form.h"

struct TOriginalAnswer {
  TExactStatus status = TExactStatus::Optimal;
  mpq_class objective;                 // optimal
  std::vector<mpq_class> x;            // optimal: the optimum; unbounded: a feasible point
  std::vector<mpq_class> activity;     // per row, the terms at x (optimal, unbounded)
  std::vector<mpq_class> dual;         // optimal: per row
  std::vector<mpq_class> reducedCost;  // optimal: per variable
  std::vector<mpq_class> farkas;       // infeasible: per row
  std::vector<mpq_class> ray;          // unbounded: per variable
};

// MapAnswer: the exact answer `answer` of `form.problem` in the terms of `problem`.
TOriginalAnswer MapAnswer(const TGeneralProblem& problem, const TStandardForm& form,
                          const TExactAnswer& answer);

// AnswerOfBasis: the exact answer of a basis of `problem` (basic columns in basis order, 1-based,
// n + e phase 1's artificial column of equation e, as TFloatBasis::columns) in the equations
// not `dropped` (1-based): the values x_B with B.x_B = b, the duals y with B^T y = c_B (an
// artificial column costs 0; a dropped equation's dual is 0) and c.x, whatever their signs
// (status Optimal). False, with `answer` unset, when the basis does not fit the equations kept
// or B is singular.
//   throws  std::bad_alloc
bool AnswerOfBasis(const TExactProblem& problem, const std::vector<int>& basis,
                   const std::vector<int>& dropped, TExactAnswer& answer);

// MapPoint: the values of the variables as written for a point of the standard form (used for
// the float run's values, exact arithmetic on the given numbers).
std::vector<mpq_class> MapPoint(const TStandardForm& form, const std::vector<mpq_class>& point);
