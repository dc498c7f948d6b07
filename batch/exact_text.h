#pragma once
// The exact part of one file as simplex-batch reports it: every value already written as text,
// so that the program that prints it needs no GMP. The summary lines and the JSON object.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

enum class TRunOutcome { Optimal, Infeasible, Unbounded, Error };

// "optimal", "infeasible", "unbounded" or "error".
const char* RunOutcomeName(TRunOutcome outcome);

struct TExactText {
  std::string errorText;                       // not empty: no checked answer (the text says why)
  TRunOutcome outcome = TRunOutcome::Optimal;  // of the checked answer: never Error
  bool proven = false;                         // it confirms the float run's outcome
  std::string objective;                       // optimal: c.x
  std::vector<std::string> x;                  // optimal: the solution vector
  std::vector<std::string> y;                  // optimal: the duals; infeasible: the Farkas vector
  std::vector<std::string> ray;                // unbounded: the direction
};

// The German summary for the panel lines: what was found, whether it confirms the float run,
// and the certificate.
std::vector<std::string> ExactSummary(const TExactText& exact);

// The "exact" object of the JSON report.
nlohmann::ordered_json ExactJson(const TExactText& exact);
