/*
 * Turns an exact answer and its sensitivity analysis, whose values arrive already written as text,
 * into German summary lines and JSON objects. ExactSummary and ExactJson both look at errorText
 * first and then let the outcome choose which vectors are shown as evidence. RangingJson builds
 * one row per cost and per right-hand side, and the small helpers decide where a null stands for a
 * missing end. The JSON objects keep insertion order, so the order of the assignments is the order
 * of the fields in the report.
 */
#include "batch/exact_text.h"

#include <cstddef>

namespace {

nlohmann::ordered_json Values(const std::vector<TExactValue>& values) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const TExactValue& value : values) list.push_back(value.text);
  return list;
}

// Indices are written from 1: the first value of x, if it is 3/4, becomes the line "  x[1] = 3/4".
void AppendValues(std::vector<std::string>& lines, const char* name,
                  const std::vector<TExactValue>& values) {
  for (std::size_t k = 0; k < values.size(); ++k) {
    lines.push_back("  " + std::string(name) + "[" + std::to_string(k + 1) +
                    "] = " + values[k].text);
  }
}

}  // namespace

const char* RunOutcomeName(TRunOutcome outcome) {
  switch (outcome) {
    case TRunOutcome::Optimal:
      return "optimal";
    case TRunOutcome::Infeasible:
      return "infeasible";
    case TRunOutcome::Unbounded:
      return "unbounded";
    case TRunOutcome::Error:
      break;
  }
  return "error";
}

// The list starts with an empty line that sets the summary apart. With an error text, one line
// follows it and the outcome is not looked at.
std::vector<std::string> ExactSummary(const TExactReply& exact) {
  std::vector<std::string> lines{""};
  if (!exact.errorText.empty()) {
    lines.push_back("Exakt: nicht bestimmt (" + exact.errorText + ")");
    return lines;
  }
  std::string verdict = exact.proven ? "Exakt geprüft: " : "Exakt: ";
  switch (exact.outcome) {
    case TRunOutcome::Optimal:
      verdict += "optimal, Zielfunktionswert " + exact.objective.text;
      break;
    case TRunOutcome::Infeasible:
      verdict += "zulässiger Bereich leer";
      break;
    case TRunOutcome::Unbounded:
    case TRunOutcome::Error:
      verdict += "Zielfunktion nach unten unbeschränkt";
      break;
  }
  // An unconfirmed optimum of 7/2 thus reads "Exakt: optimal, Zielfunktionswert 7/2
  // (Gleitkommaergebnis nicht bestätigt)".
  if (!exact.proven) verdict += " (Gleitkommaergebnis nicht bestätigt)";
  lines.push_back(verdict);
  switch (exact.outcome) {
    case TRunOutcome::Optimal:
      lines.push_back("Lösungsvektor:");
      AppendValues(lines, "x", exact.x);
      // These two conditions let a reader check the optimum by hand: for every feasible x >= 0,
      // c.x is at least b.y, so no point can go below the value that x reaches.
      lines.push_back("Duale Werte (c - A^T y >= 0, b.y = Zielfunktionswert):");
      AppendValues(lines, "y", exact.y);
      break;
    case TRunOutcome::Infeasible:
      // Such a y rules out a solution: A x = b with x >= 0 would give b.y = x.(A^T y) <= 0,
      // against b.y > 0.
      lines.push_back("Farkas-Vektor (A^T y <= 0, b.y > 0):");
      AppendValues(lines, "y", exact.y);
      break;
    case TRunOutcome::Unbounded:
    case TRunOutcome::Error:
      // Adding t times r to a feasible point keeps A x = b and x >= 0 for t >= 0, while the
      // objective changes by t times c.r and so falls without limit.
      lines.push_back("Richtung (A.r = 0, r >= 0, c.r < 0):");
      AppendValues(lines, "r", exact.ray);
      break;
  }
  return lines;
}

nlohmann::ordered_json ExactJson(const TExactReply& exact) {
  nlohmann::ordered_json json;
  if (!exact.errorText.empty()) {
    json["status"] = "error";
    json["message"] = exact.errorText;
    json["kind"] = exact.errorKind;
    return json;
  }
  json["status"] = RunOutcomeName(exact.outcome);
  json["proven"] = exact.proven;
  switch (exact.outcome) {
    case TRunOutcome::Optimal:
      json["objective"] = exact.objective.text;
      json["x"] = Values(exact.x);
      json["y"] = Values(exact.y);
      break;
    case TRunOutcome::Infeasible:
      json["y"] = Values(exact.y);
      break;
    case TRunOutcome::Unbounded:
    case TRunOutcome::Error:
      json["ray"] = Values(exact.ray);
      // The JSON gives x beside the ray, which the German summary leaves out.
      json["x"] = Values(exact.x);
      break;
  }
  return json;
}

namespace {

// An infinite end becomes null whatever text the value holds. AddEnds uses the same flag for the
// optimum at that end, so both fields are null together.
nlohmann::ordered_json Text(bool finite, const TExactValue& value) {
  return finite ? nlohmann::ordered_json(value.text) : nlohmann::ordered_json(nullptr);
}

// Columns count from 1, so a variable of 0 means that none is named: a finite end with variable 3
// gives 3, one with variable 0 gives null.
nlohmann::ordered_json Column(const TExactRangeEnd& end) {
  return end.finite && end.variable > 0 ? nlohmann::ordered_json(end.variable)
                                        : nlohmann::ordered_json(nullptr);
}

// The ends of a range: "lower", "upper", the optimum at each, and the column named there.
void AddEnds(nlohmann::ordered_json& json, const TExactRangeEnd& lower, const TExactRangeEnd& upper,
             const char* lowerName, const char* upperName) {
  json["lower"] = Text(lower.finite, lower.value);
  json["upper"] = Text(upper.finite, upper.value);
  json["objective_lower"] = Text(lower.finite, lower.objective);
  json["objective_upper"] = Text(upper.finite, upper.objective);
  json[lowerName] = Column(lower);
  json[upperName] = Column(upper);
}

}  // namespace

// The present flag is not tested here; AddRanging checks it before the call. Both lists are
// written even when they are empty, as [].
nlohmann::ordered_json RangingJson(const TExactRanging& ranging) {
  nlohmann::ordered_json json;
  json["degenerate"] = ranging.degenerate;
  nlohmann::ordered_json costs = nlohmann::ordered_json::array();
  for (std::size_t j = 0; j < ranging.costs.size(); ++j) {
    const TExactCostRange& range = ranging.costs[j];
    nlohmann::ordered_json row;
    row["variable"] = j + 1;
    row["basic"] = range.basic;
    AddEnds(row, range.lower, range.upper, "entering_lower", "entering_upper");
    costs.push_back(row);
  }
  json["costs"] = costs;
  nlohmann::ordered_json rhs = nlohmann::ordered_json::array();
  for (std::size_t i = 0; i < ranging.rhs.size(); ++i) {
    const TExactRhsRange& range = ranging.rhs[i];
    nlohmann::ordered_json row;
    row["equation"] = i + 1;
    AddEnds(row, range.lower, range.upper, "leaving_lower", "leaving_upper");
    row["dual"] = range.dual.text;
    // The range ends at b(i) itself on a side: the prices there are one-sided.
    row["degenerate"] = range.degenerate;
    // The one-sided prices have finite flags of their own, so either can be null while the range's
    // ends are finite.
    row["dual_down"] = Text(range.downFinite, range.down);
    row["dual_up"] = Text(range.upFinite, range.up);
    rhs.push_back(row);
  }
  json["rhs"] = rhs;
  return json;
}
