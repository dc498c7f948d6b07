/*
 * Renders problems and their conversion as German text and as the tool's own file format. Numbers
 * pass through ExactText, which gives a terminating decimal or a fraction; for the problem file
 * FileNumber puts a rounding fallback on top of it. The sums of the objective, the rows and the
 * variable map are built term by term with Term, which is told whether a term opens the sum. The
 * texts are returned as strings with LF line ends, which AppendLines can split into separate
 * lines.
 */
#include "general/problem_text.h"

namespace {

// The sign is written apart from the magnitude: -3 gives "-3 x" at the start of a sum and " - 3 x"
// later. A magnitude of 1 is left out, giving "x" or " - x".
std::string Term(const mpq_class& coefficient, const std::string& name, bool first) {
  std::string text;
  if (coefficient < 0) {
    text = first ? "-" : " - ";
  } else if (!first) {
    text = " + ";
  }
  const mpq_class size = abs(coefficient);
  if (size != 1) text += ExactText(size) + " ";
  return text + name;
}

std::string RowOriginText(const TGeneralProblem& problem, const TStandardRow& origin) {
  // The index counts rows for Row and Range but variables for UpperBound, so it may only be used
  // after the kind is known.
  const auto index = static_cast<std::size_t>(origin.index);
  switch (origin.kind) {
    case TRowOrigin::Row:
      return "Zeile " + problem.rows[index].name;
    case TRowOrigin::Range:
      return "Bereich der Zeile " + problem.rows[index].name;
    case TRowOrigin::UpperBound:
      return "obere Schranke von " + problem.variables[index].name;
  }
  return {};
}

std::string Relation(const TGeneralRow& row) {
  switch (row.kind) {
    case TRowKind::Less:
      return " <= " + ExactText(row.upper);
    case TRowKind::Greater:
      return " >= " + ExactText(row.lower);
    case TRowKind::Equal:
      return " = " + ExactText(row.upper);
    case TRowKind::Range:
      return " in [" + ExactText(row.lower) + ", " + ExactText(row.upper) + "]";
    case TRowKind::Free:
      return " (frei)";
  }
  return {};
}

// The longest number the tool's own reader takes as one token.
constexpr std::size_t MaxFileToken = 64;
constexpr int LongDigits = 30;

// A number of the standard-form problem file: its exact text when that fits one token of the
// tool's reader, else its value rounded to 30 significant digits in exponent form (far finer
// than the 80-bit value that the reader makes of it).
std::string FileNumber(const mpq_class& value) {
  std::string exact = ExactText(value);
  // A fraction is rounded even when it is short, since only a decimal text is passed on as exact.
  // Zero always returns here, which the loop below relies on: it would never reach 30 digits.
  if (exact.size() <= MaxFileToken && exact.find('/') == std::string::npos) return exact;
  const mpq_class size = abs(value);
  // An estimate from the digit counts of numerator and denominator, either right or one too high.
  // For 1/3 it is 0, which yields only 29 digits, so the loop lowers it to -1 and the result is
  // 3.33...E-1.
  long exponent = static_cast<long>(size.get_num().get_str().size()) -
                  static_cast<long>(size.get_den().get_str().size());
  mpz_class digits;
  for (;;) {
    // digits = round(size * 10^(LongDigits - 1 - exponent))
    mpz_class power;
    const long shift = LongDigits - 1 - exponent;
    mpz_ui_pow_ui(power.get_mpz_t(), 10, static_cast<unsigned long>(shift < 0 ? -shift : shift));
    mpq_class scaled = shift >= 0 ? mpq_class(size * power) : mpq_class(size / power);
    // Adding one half and then truncating rounds to the nearest integer; this works because size
    // is not negative.
    scaled += mpq_class(1, 2);
    digits = scaled.get_num() / scaled.get_den();
    const std::size_t count = digits.get_str().size();
    if (count == static_cast<std::size_t>(LongDigits)) break;
    // Rounding up can also add a digit, as when thirty nines become 10^30; the exponent then rises
    // by one and the digits are computed again.
    exponent += count > static_cast<std::size_t>(LongDigits) ? 1 : -1;
  }
  const std::string text = digits.get_str();
  return (value < 0 ? "-" : "") + text.substr(0, 1) + "." + text.substr(1) + "E" +
         std::to_string(exponent);
}

}  // namespace

std::string ExactText(const mpq_class& value) {
  // With the fraction in lowest terms, its decimal expansion ends exactly when the denominator has
  // no prime factors but 2 and 5. Anything left after dividing those out means the fraction text
  // is returned.
  mpz_class denominator = value.get_den();
  int twos = 0;
  int fives = 0;
  while (mpz_divisible_ui_p(denominator.get_mpz_t(), 2) != 0) {
    denominator /= 2;
    ++twos;
  }
  while (mpz_divisible_ui_p(denominator.get_mpz_t(), 5) != 0) {
    denominator /= 5;
    ++fives;
  }
  if (denominator != 1) return value.get_str();
  // The larger count is the fewest decimals that suffice: 1/40 has 40 = 2^3 * 5, so it needs three
  // and becomes 0.025.
  const int digits = std::max(twos, fives);
  mpz_class scale;
  mpz_ui_pow_ui(scale.get_mpz_t(), 10, static_cast<unsigned long>(digits));
  // Multiplying before dividing leaves no remainder, because the denominator divides the scale:
  // 5/2 gives 5 * 10 / 2 = 25.
  const mpz_class scaled = abs(value.get_num()) * scale / value.get_den();
  std::string text = scaled.get_str();
  if (digits > 0) {
    // Zeros are padded until one digit stands before the point: 1/40 gives "25", then "0025", then
    // "0.025".
    if (static_cast<int>(text.size()) <= digits) {
      text.insert(0, static_cast<std::size_t>(digits) + 1 - text.size(), '0');
    }
    text.insert(text.size() - static_cast<std::size_t>(digits), ".");
  }
  return (value < 0 ? "-" : "") + text;
}

std::string StandardProblemText(const TGeneralProblem& problem, const TStandardForm& form) {
  const TExactProblem& p = form.problem;
  std::string text = std::to_string(p.m) + " " + std::to_string(p.n) + "\n";
  for (int i = 0; i < p.m; ++i) {
    const auto r = static_cast<std::size_t>(i);
    // The coefficients are written densely, zeros included, so each line holds n numbers before
    // the right-hand side.
    for (int j = 0; j < p.n; ++j) text += FileNumber(p.A[r][static_cast<std::size_t>(j)]) + " ";
    text += FileNumber(p.b[r]) + "   " + RowOriginText(problem, form.rows[r]) + "\n";
  }
  for (int j = 0; j < p.n; ++j) {
    text += (j == 0 ? "" : " ") + FileNumber(p.c[static_cast<std::size_t>(j)]);
  }
  return text + "\n";
}

std::string WrittenProblemText(const TGeneralProblem& problem) {
  std::string text = "Problem wie geschrieben";
  if (!problem.name.empty()) text += " (" + problem.name + ")";
  text += ":\n";
  text += std::string(problem.maximize ? "Maximiere " : "Minimiere ") +
          (problem.objectiveName.empty() ? std::string("z") : problem.objectiveName) + " = ";
  bool first = true;
  for (const TGeneralVariable& v : problem.variables) {
    if (v.cost == 0) continue;
    text += Term(v.cost, v.name, first);
    first = false;
  }
  // With no cost term written, the constant is printed even when it is 0, so the right side is not
  // empty. It then carries its own sign; after a term the sign becomes the operator and the
  // magnitude follows.
  if (problem.objectiveConstant != 0 || first) {
    text += first ? ExactText(problem.objectiveConstant)
                  : (problem.objectiveConstant < 0 ? " - " : " + ") +
                        ExactText(abs(problem.objectiveConstant));
  }
  text += "\nZeilen:\n";
  for (const TGeneralRow& row : problem.rows) {
    text += "  " + row.name + ": ";
    bool firstTerm = true;
    for (const auto& [j, coefficient] : row.terms) {
      text += Term(coefficient, problem.variables[static_cast<std::size_t>(j)].name, firstTerm);
      firstTerm = false;
    }
    // A row without terms still needs a left side, as in "0 <= 4".
    if (firstTerm) text += "0";
    text += Relation(row) + "\n";
  }
  text += "Schranken:\n";
  for (const TGeneralVariable& v : problem.variables) {
    text += "  ";
    // Equal bounds are tested only when both exist, since a bound's value counts only with its
    // flag set.
    if (v.hasLower && v.hasUpper && v.lower == v.upper) {
      text += v.name + " = " + ExactText(v.lower);
    } else if (!v.hasLower && !v.hasUpper) {
      text += v.name + " frei";
    } else {
      text += (v.hasLower ? ExactText(v.lower) : std::string("-inf")) + " <= " + v.name +
              " <= " + (v.hasUpper ? ExactText(v.upper) : std::string("+inf"));
    }
    text += "\n";
  }
  return text;
}

std::string ConversionMapText(const TGeneralProblem& problem, const TStandardForm& form) {
  std::string text = "Umformung in die Standardform Ax=b, c*x->min, x >= 0:\n";
  for (std::size_t k = 0; k < form.steps.size(); ++k) {
    // Steps, columns and equations are stored from 0 but shown from 1; the variable map below uses
    // the same x numbers.
    text += "  Schritt " + std::to_string(k + 1) + ": " + StepText(form.steps[k]) + "\n";
  }
  if (form.steps.empty()) text += "  (keine Umformung nötig)\n";
  text += "Spalten der Standardform:\n";
  for (std::size_t k = 0; k < form.columns.size(); ++k) {
    text += "  x" + std::to_string(k + 1) + " = " + ColumnLabel(problem, form.columns[k]) + "\n";
  }
  text += "Gleichungen der Standardform:\n";
  for (std::size_t r = 0; r < form.rows.size(); ++r) {
    text += "  " + std::to_string(r + 1) + ": " + RowOriginText(problem, form.rows[r]) + "\n";
  }
  text += "Variablen wie geschrieben:\n";
  for (std::size_t j = 0; j < form.variables.size(); ++j) {
    const TVariableMap& map = form.variables[j];
    text += "  " + problem.variables[j].name + " = ";
    // A zero shift is dropped unless the variable has no columns, where the shift is its whole
    // value. A shift of 3 and column 1 with sign -1 give "3 - x2".
    bool first = map.shift == 0;
    if (!first || map.columns.empty()) text += ExactText(map.shift);
    for (const auto& [column, sign] : map.columns) {
      text += Term(sign, "x" + std::to_string(column + 1), first);
      first = false;
    }
    text += "\n";
  }
  text += "Zielfunktion wie geschrieben = ";
  // The brackets make the minus cover the constant as well: sense -1 and constant 5 give "-(c*x +
  // 5)".
  if (form.sense < 0) text += "-(";
  text += "c*x";
  if (form.constant != 0) {
    text += (form.constant < 0 ? " - " : " + ") + ExactText(abs(form.constant));
  }
  if (form.sense < 0) text += ")";
  return text + "\n";
}

void AppendLines(std::vector<std::string>& lines, const std::string& text) {
  std::size_t start = 0;
  // An LF at the end adds no empty line, but one in the middle does: "a", LF, LF, "b", LF yields
  // "a", "" and "b". Empty text adds nothing.
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}
