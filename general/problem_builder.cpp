/*
 * Turns names into stable indices while a problem is being read. Two hash maps give each name's
 * position in the problem's vectors; entries are only appended here, so an index handed out
 * earlier keeps its meaning in later terms. A row is filled by adding terms to it and then moved
 * into the problem. The input format is chosen separately, from the file name alone.
 */
#include "general/problem_builder.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>

int TProblemBuilder::Variable(const std::string& name) {
  const auto [it, isNew] = variables_.emplace(name, static_cast<int>(problem.variables.size()));
  if (isNew) {
    TGeneralVariable variable;
    variable.name = name;
    problem.variables.push_back(variable);
  }
  return it->second;
}

int TProblemBuilder::FindVariable(const std::string& name) const {
  const auto it = variables_.find(name);
  return it == variables_.end() ? -1 : it->second;
}

bool TProblemBuilder::AddRow(TGeneralRow row) {
  // The name is claimed first, with the position the row is about to take; a duplicate leaves
  // problem.rows unchanged.
  if (!rows_.emplace(row.name, static_cast<int>(problem.rows.size())).second) return false;
  problem.rows.push_back(std::move(row));
  return true;
}

int TProblemBuilder::FindRow(const std::string& name) const {
  const auto it = rows_.find(name);
  return it == rows_.end() ? -1 : it->second;
}

void TProblemBuilder::AddTerm(TGeneralRow& row, int variable, const mpq_class& coefficient) {
  // The binary search needs terms sorted by variable index; inserting at its result keeps them so.
  // Adding 2 and then -2 erases the term, so no zero is stored.
  auto it = std::lower_bound(row.terms.begin(), row.terms.end(), variable,
                             [](const auto& term, int v) { return term.first < v; });
  if (it != row.terms.end() && it->first == variable) {
    it->second += coefficient;
    if (it->second == 0) row.terms.erase(it);
  } else if (coefficient != 0) {
    row.terms.insert(it, {variable, coefficient});
  }
}

TProblemFormat FormatOfFile(const std::string& fileName) {
  // The extension as std::filesystem::path gives it: of the name after the last '/', from its
  // last '.' on, none for a name that starts with its only '.' or is "." or "..".
  const std::size_t slash = fileName.rfind('/');
  const std::string_view name =
      std::string_view(fileName).substr(slash == std::string::npos ? 0 : slash + 1);
  const std::size_t dot = name.rfind('.');
  const bool none = dot == std::string_view::npos || dot == 0 || name == "..";
  std::string extension(none ? std::string_view() : name.substr(dot));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  if (extension == ".lp") return TProblemFormat::Lp;
  if (extension == ".mps") return TProblemFormat::Mps;
  return TProblemFormat::Own;
}
