#pragma once
// A linear program as people write it: minimise or maximise an objective with a constant,
// subject to rows with <=, >=, = or a range, over variables with lower and upper bounds (either
// may be infinite). Every number is the exact rational value of its decimal text.

#include <gmpxx.h>

#include <string>
#include <utility>
#include <vector>

struct TGeneralVariable {
  std::string name;
  mpq_class cost;  // objective coefficient as written
  bool hasLower = true;
  mpq_class lower;  // default 0
  bool hasUpper = false;
  mpq_class upper;
};

// The kinds of rows as written; a range has both limits, a free row (an extra N row of an MPS
// file) none.
enum class TRowKind { Less, Greater, Equal, Range, Free };

struct TGeneralRow {
  std::string name;
  std::vector<std::pair<int, mpq_class>> terms;  // (variable index, coefficient), by index, no 0
  TRowKind kind = TRowKind::Less;
  mpq_class lower;       // Greater, Equal, Range
  mpq_class upper;       // Less, Equal, Range
  std::size_t line = 0;  // where the row was written (for messages), 0 if unknown

  bool HasLower() const {
    return kind == TRowKind::Greater || kind == TRowKind::Equal || kind == TRowKind::Range;
  }
  bool HasUpper() const {
    return kind == TRowKind::Less || kind == TRowKind::Equal || kind == TRowKind::Range;
  }
};

struct TGeneralProblem {
  std::string name;  // the problem's name, if the file gives one
  bool maximize = false;
  std::string objectiveName;
  mpq_class objectiveConstant;
  std::vector<TGeneralVariable> variables;
  std::vector<TGeneralRow> rows;
};

// The formats of problem files: the tool's own, CPLEX LP, MPS (free, or fixed where the
// fields are separated by blanks).
enum class TProblemFormat { Own, Lp, Mps };

// The format by the file's extension (case-insensitive): ".lp", ".mps", else the tool's own.
TProblemFormat FormatOfFile(const std::string& fileName);
