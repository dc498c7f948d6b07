#pragma once
// Shared by the two readers: variables and rows by name, in the order of their first mention.

#include <string>
#include <unordered_map>

#include "general/general_problem.h"

class TProblemBuilder {
 public:
  TGeneralProblem problem;

  // The index of the variable `name`, created (cost 0, bounds 0 and +infinity) when new.
  int Variable(const std::string& name);
  // The index of the variable `name`, or -1.
  int FindVariable(const std::string& name) const;
  // A new row; false when a row of that name exists already.
  bool AddRow(TGeneralRow row);
  // The index of the row `name`, or -1.
  int FindRow(const std::string& name) const;
  // Adds `coefficient` to the row's term of `variable` (terms kept by variable index; a sum of
  // 0 removes the term).
  static void AddTerm(TGeneralRow& row, int variable, const mpq_class& coefficient);

 private:
  std::unordered_map<std::string, int> variables_;
  std::unordered_map<std::string, int> rows_;
};
