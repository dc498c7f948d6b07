#pragma once
// The exact answer of one file as simplex-batch reports it: the summary lines and the JSON
// object, from the values' rational texts, so that the program that prints them needs no GMP.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "exact/exact_answer.h"

// "optimal", "infeasible", "unbounded" or "error".
const char* RunOutcomeName(TRunOutcome outcome);

// The German summary for the panel lines: what was found, whether it confirms the float run,
// and the certificate.
std::vector<std::string> ExactSummary(const TExactReply& exact);

// The "exact" object of the JSON report.
nlohmann::ordered_json ExactJson(const TExactReply& exact);

// The "ranging" object of the JSON report (a sensitivity analysis that is present): per
// variable and per equation its range, the optimum and the entering or leaving column at each
// end; values as rational text, null for an infinite end.
nlohmann::ordered_json RangingJson(const TExactRanging& ranging);
