#pragma once
// A general-form problem written as a CPLEX LP file and as a free MPS file, for the tests and
// the fuzzers' seeds. The LP text writes every variable in the objective (with 0 where it has
// no cost) so that each is declared; ranges become "lo <= terms <= hi".

#include <string>

#include "general/general_problem.h"

std::string LpText(const TGeneralProblem& problem);
// `objectiveSense`: false writes no OBJSENSE section (the file minimises).
std::string MpsText(const TGeneralProblem& problem, bool objectiveSense = true);
