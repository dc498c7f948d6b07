#pragma once
// The independent reference: GLPK solving the same problem in-process.

#include <string>
#include <vector>

#include "tests/crosscheck/problem_generator.h"

struct glp_prob;

struct TReference {
  bool solved = false;  // false: GLPK gave no verdict (see note)
  TOutcome outcome = TOutcome::Optimum;
  long double z = 0;           // objective value at the optimum
  std::vector<long double> x;  // primal solution at the optimum
  std::string note;
  bool proof = false;  // not GLPK's: an exact answer whose certificate was checked
};

// The problem as a GLPK object: rows fixed at b(i), columns bounded below by 0, minimise c.x.
// The caller deletes it with glp_delete_prob.
glp_prob* BuildGlpkProblem(const TProblemData& problem);

// GLPK's primal simplex on the scaled problem, no presolve, messages off, default tolerances.
TReference SolveWithGlpkSimplex(const TProblemData& problem);

// GLPK's simplex in exact rational arithmetic (started from the basis of its double-precision
// simplex): an exact verdict, for problems whose outcome nobody planted. Without rows or
// columns, the double-precision verdict.
TReference SolveWithGlpkExact(const TProblemData& problem);
