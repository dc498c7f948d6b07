#pragma once
// The float run's answer (80-bit values of the standard form's columns and its final basis) in
// the terms of the problem as written, and the German lines that show an answer in those
// terms. Sign conventions as in answer_map.h.

#include <functional>
#include <string>
#include <vector>

#include "exact/exact_solver.h"
#include "general/general_problem.h"
#include "general/standard_form.h"

struct TFloatOriginal {
  TExactStatus status = TExactStatus::Optimal;
  long double objective = 0;          // optimal, in the sense as written, constant included
  std::vector<long double> x;         // optimal: per variable
  std::vector<long double> activity;  // optimal: per row
  std::vector<long double> dual;      // optimal: per row (empty when the basis is singular)
};

// MapFloatAnswer: for an optimum, `columns` holds the n values of the standard form's columns
// and `basis` the final basic columns (0-based) of the equations `keptRows` (0-based, in the
// same order; equations dropped as redundant are left out and get the dual 0). The duals solve
// B^T y = c_B in 80-bit arithmetic on the standard form's numbers.
TFloatOriginal MapFloatAnswer(const TGeneralProblem& problem, const TStandardForm& form,
                              TExactStatus status, const std::vector<long double>& columns,
                              const std::vector<int>& basis, const std::vector<int>& keptRows);

// FinalBasisAnswer: the answer of the float run's final basis in the terms as written. For an
// optimum whose final basis (`basis`: basic columns in basis order, 1-based, n + e phase 1's
// artificial column of equation e; `dropped`: the equations phase 1 dropped, 1-based) is a
// basis of the equations kept, its exact answer (AnswerOfBasis, answer_map.h) mapped back and
// then rounded to the nearest 80-bit values (a value or dual that is exactly 0 is 0); otherwise
// MapFloatAnswer's from the float values `columns` (n values).
//   throws  std::bad_alloc
TFloatOriginal FinalBasisAnswer(const TGeneralProblem& problem, const TStandardForm& form,
                                TExactStatus status, const std::vector<long double>& columns,
                                const std::vector<int>& basis, const std::vector<int>& dropped);

// The exact value nearest to `value` in 80 bits, whatever the process locale (the value must be
// a finite decimal, as all numbers of a problem as written and its standard form are).
long double DecimalToLongDouble(const mpq_class& value);

// The lines of the answer in the terms of the problem as written, numbers by `format`:
//   "Lösung des Problems wie geschrieben:"
//   optimal:    "Zielfunktion <name> (Maximum): <value>" (or Minimum), then "Variablen:" and
//               "  <name> = <value>" per variable, then "Zeilen (Aktivität, Dualwert):" and
//               "  <name>: <activity>  <dual>" per row
//   infeasible: "Der zulässige Bereich des Problems wie geschrieben ist leer."
//   unbounded:  "Die Zielfunktion <name> ist nach oben unbeschränkt (Maximierung)." (or nach
//               unten, Minimierung)
std::vector<std::string> OriginalAnswerLines(const TGeneralProblem& problem,
                                             const TFloatOriginal& answer,
                                             const std::function<std::string(long double)>& format);
