/*
 * Turns a problem held in memory into the text of an LP file or a free-format MPS file, built up
 * in one string and returned without touching the disk. The two writers share no state, and each
 * walks the variables and rows in stored order, so a reader that keeps file order gets the same
 * indices back. The LP writer goes row by row, while the MPS writer must go column by column.
 * Names are copied as they stand, so they have to be valid in the target format already.
 */
#include "tests/general/problem_writers.h"

#include "general/problem_text.h"

namespace {

std::string Signed(const mpq_class& value) {
  // The sign is split from the magnitude so that terms can be chained: -3 gives " - 3", and zero
  // gives " + 0".
  return (value < 0 ? " - " : " + ") + ExactText(abs(value));
}

std::string Limit(bool finite, const mpq_class& value, const char* infinite) {
  return finite ? ExactText(value) : std::string(infinite);
}

}  // namespace

std::string LpText(const TGeneralProblem& problem) {
  std::string text = "\\ written by the tests\n";
  text += problem.maximize ? "Maximize\n" : "Minimize\n";
  text += " " + (problem.objectiveName.empty() ? std::string("obj") : problem.objectiveName) + ":";
  for (const TGeneralVariable& v : problem.variables) text += Signed(v.cost) + " " + v.name;
  if (problem.objectiveConstant != 0) text += Signed(problem.objectiveConstant);
  text += "\nSubject To\n";
  for (const TGeneralRow& row : problem.rows) {
    text += " " + row.name + ": ";
    // A range puts its lower limit in front of the terms and then shares the Less case for the
    // upper one, as in "2 <= + 1 x1 <= 5".
    if (row.kind == TRowKind::Range) text += ExactText(row.lower) + " <= ";
    // A row without terms still needs a left-hand side, so the first variable appears with
    // coefficient 0; this requires at least one variable.
    if (row.terms.empty()) text += "0 " + problem.variables[0].name;
    for (const auto& [j, coefficient] : row.terms) {
      text += Signed(coefficient) + " " + problem.variables[static_cast<std::size_t>(j)].name;
    }
    switch (row.kind) {
      case TRowKind::Less:
      case TRowKind::Range:
        text += " <= " + ExactText(row.upper);
        break;
      case TRowKind::Greater:
        text += " >= " + ExactText(row.lower);
        break;
      default:
        text += " = " + ExactText(row.lower);
    }
    text += "\n";
  }
  text += "Bounds\n";
  for (const TGeneralVariable& v : problem.variables) {
    if (!v.hasLower && !v.hasUpper) {
      text += " " + v.name + " free\n";
    } else if (v.hasLower && v.hasUpper && v.lower == v.upper) {
      text += " " + v.name + " = " + ExactText(v.lower) + "\n";
    } else {
      text += " " + Limit(v.hasLower, v.lower, "-inf") + " <= " + v.name +
              " <= " + Limit(v.hasUpper, v.upper, "+inf") + "\n";
    }
  }
  return text + "End\n";
}

std::string MpsText(const TGeneralProblem& problem, bool objectiveSense) {
  const std::string objective =
      problem.objectiveName.empty() ? std::string("obj") : problem.objectiveName;
  std::string text = "NAME " + (problem.name.empty() ? std::string("TEST") : problem.name) + "\n";
  if (objectiveSense && problem.maximize) text += "OBJSENSE\n    MAX\n";
  text += "ROWS\n N " + objective + "\n";
  for (const TGeneralRow& row : problem.rows) {
    const char* type = row.kind == TRowKind::Less      ? "L"
                       : row.kind == TRowKind::Greater ? "G"
                       : row.kind == TRowKind::Free    ? "N"
                                                       : "E";
    text += " " + std::string(type) + " " + row.name + "\n";
  }
  text += "COLUMNS\n";
  for (std::size_t j = 0; j < problem.variables.size(); ++j) {
    const TGeneralVariable& v = problem.variables[j];
    // Written even for a zero cost, so a variable that occurs in no row still gets its column.
    text += " " + v.name + " " + objective + " " + ExactText(v.cost) + "\n";
    // MPS wants a column's entries together, but terms are stored by row, so every row is searched
    // for each variable.
    for (const TGeneralRow& row : problem.rows) {
      for (const auto& [k, coefficient] : row.terms) {
        if (static_cast<std::size_t>(k) == j) {
          text += " " + v.name + " " + row.name + " " + ExactText(coefficient) + "\n";
        }
      }
    }
  }
  text += "RHS\n";
  if (problem.objectiveConstant != 0) {
    // The objective's right-hand side is the negative of its constant: a constant of 5 is written
    // as -5.
    text += " RHS " + objective + " " + ExactText(-problem.objectiveConstant) + "\n";
  }
  for (const TGeneralRow& row : problem.rows) {
    // A range row has type E with its lower limit here and its width under RANGES: limits 2 and 5
    // give 2 and 3, and a positive width extends an E row upwards.
    const mpq_class rhs = row.kind == TRowKind::Less ? row.upper : row.lower;
    if (row.kind != TRowKind::Free && rhs != 0) {
      text += " RHS " + row.name + " " + ExactText(rhs) + "\n";
    }
  }
  bool ranges = false;
  for (const TGeneralRow& row : problem.rows) {
    if (row.kind != TRowKind::Range) continue;
    if (!ranges) text += "RANGES\n";
    ranges = true;
    text += " RNG " + row.name + " " + ExactText(row.upper - row.lower) + "\n";
  }
  text += "BOUNDS\n";
  for (const TGeneralVariable& v : problem.variables) {
    if (!v.hasLower && !v.hasUpper) {
      text += " FR BND " + v.name + "\n";
    } else if (v.hasLower && v.hasUpper && v.lower == v.upper) {
      text += " FX BND " + v.name + " " + ExactText(v.lower) + "\n";
    } else {
      if (!v.hasLower) text += " MI BND " + v.name + "\n";
      // A lower bound of 0 is the MPS default and is left out, except beside a negative upper
      // bound, where some readers would otherwise take the lower bound as minus infinity.
      if (v.hasLower && (v.lower != 0 || (v.hasUpper && v.upper < 0)))
        text += " LO BND " + v.name + " " + ExactText(v.lower) + "\n";
      if (v.hasUpper) text += " UP BND " + v.name + " " + ExactText(v.upper) + "\n";
    }
  }
  return text + "ENDATA\n";
}
