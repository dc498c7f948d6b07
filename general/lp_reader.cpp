/*
 * Reads a linear program in LP format into a TGeneralProblem. Tokenize first splits the whole text
 * into tokens with their positions, closed by an End token; TLpParser then walks them with a
 * single cursor, pos_. Parse picks the section from the keyword at the cursor and calls the
 * objective, constraint or bound parser, which share ParseExpression or ParseBoundValue and
 * collect their results in builder_. Line breaks matter: they decide where a keyword may stand and
 * where a right-hand side ends. The first error raises an exception with its place in the file,
 * and nothing is read after it.
 */
#include "general/lp_reader.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

#include "general/problem_builder.h"
#include "general/read_error.h"

namespace {

enum class TTokenKind { Name, Number, Operator, End };

struct TToken {
  TTokenKind kind = TTokenKind::End;
  std::string text;
  TTextPosition at;
  // Section keywords count only in this place, so "x + st" can still use st as a variable.
  bool firstOnLine = false;
};

// Plain ASCII ranges keep the result independent of the locale and of whether char is signed.
bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }
bool IsAlpha(char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); }
// Characters of names besides letters and digits.
bool IsNameSymbol(char ch) {
  return std::string_view("!\"#$%&()/,.;?@_`'{}|~").find(ch) != std::string_view::npos;
}
// '.' and '/' may stand inside a name but not begin it, which leaves ".5" to the numbers and a
// leading '/' to the operators.
bool IsNameStart(char ch) { return IsAlpha(ch) || (IsNameSymbol(ch) && ch != '.' && ch != '/'); }
bool IsNameChar(char ch) { return IsAlpha(ch) || IsDigit(ch) || IsNameSymbol(ch); }

std::string Lower(std::string_view text) {
  std::string lower(text);
  // The parameter is unsigned char because std::tolower is undefined for negative values other
  // than EOF, which bytes above 127 could give as plain char.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  return lower;
}

// A number [start, end) that a name follows without a blank reads, in this format,
// as the number times the variable named by what follows ("2x"). That stands only where
// nothing else could have been meant: a comma after the digits is a decimal comma ("2,5" would
// be 2 times a variable ",5"); an "e" or "E" could be the exponent ("2e1x", "2e"), and any
// other character is no part of a term.
void RefuseGluedNumber(const std::string& text, std::size_t start, std::size_t end, bool exponent,
                       TTextPosition at, const std::string& fileName) {
  // Text such as "2 x", "2*x" or "2<=" returns here. "2x" passes the checks below as well and
  // becomes the two tokens 2 and x.
  if (end == text.size() || !IsNameStart(text[end])) return;
  std::size_t glued = end;
  while (glued < text.size() && IsNameChar(text[glued])) ++glued;
  const std::string whole = text.substr(start, glued - start);
  const char next = text[end];
  // Tested before the general case: a comma is no letter either and would get the less helpful
  // message.
  if (next == ',') {
    RaiseSyntaxError(fileName, at,
                     "Komma in der Zahl " + Quoted(whole) + ": Dezimaltrennzeichen ist der Punkt");
  }
  if (!IsAlpha(next)) {
    RaiseSyntaxError(fileName, at,
                     "Zahl " + Quoted(text.substr(start, end - start)) + " direkt gefolgt von " +
                         Quoted(std::string_view(&text[end], 1)));
  }
  if (exponent || next == 'e' || next == 'E') {
    RaiseSyntaxError(
        fileName, at,
        "mehrdeutig: " + Quoted(whole) +
            " (Exponent oder Variable?); Leerzeichen zwischen Zahl und Variable setzen");
  }
}

// Works on the whole text up front, so a bad character anywhere, even after the End keyword, is
// refused before parsing starts. Lines and columns count from 1.
std::vector<TToken> Tokenize(const std::string& text, const std::string& fileName) {
  std::vector<TToken> tokens;
  std::size_t line = 1;
  std::size_t lineStart = 0;
  bool lineHasToken = false;
  std::size_t k = 0;
  // Captures by reference and so uses the line and lineStart current at the call; the first
  // character of a line gets column 1.
  const auto position = [&](std::size_t at) { return TTextPosition{line, at - lineStart + 1}; };
  while (k < text.size()) {
    const char ch = text[k];
    if (ch == '\n') {
      ++line;
      lineStart = ++k;
      lineHasToken = false;
      continue;
    }
    if (ch == ' ' || ch == '\t' || ch == '\r' || ch == '\f' || ch == '\v') {
      ++k;
      continue;
    }
    // A backslash starts a comment. The newline itself is left for the branch above, which keeps
    // the line count right.
    if (ch == '\\') {
      while (k < text.size() && text[k] != '\n') ++k;
      continue;
    }
    TToken token;
    token.at = position(k);
    token.firstOnLine = !lineHasToken;
    const std::size_t start = k;
    if (IsDigit(ch) || (ch == '.' && k + 1 < text.size() && IsDigit(text[k + 1]))) {
      // Takes a run of digits and points as it comes, so "1.2.3" is a single token; ParseDecimal
      // judges it later.
      token.kind = TTokenKind::Number;
      while (k < text.size() && (IsDigit(text[k]) || text[k] == '.')) ++k;
      bool exponent = false;
      if (k < text.size() && (text[k] == 'e' || text[k] == 'E')) {
        std::size_t e = k + 1;
        if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
        // The exponent is consumed only if a digit follows: "3e-2" is read whole, while in "2e+"
        // the cursor stays on the 'e' and RefuseGluedNumber rejects it.
        if (e < text.size() && IsDigit(text[e])) {
          k = e;
          exponent = true;
          while (k < text.size() && IsDigit(text[k])) ++k;
        }
      }
      RefuseGluedNumber(text, start, k, exponent, token.at, fileName);
    } else if (IsNameStart(ch)) {
      token.kind = TTokenKind::Name;
      while (k < text.size() && IsNameChar(text[k])) ++k;
      // "x + y;" as other formats end a line: the semicolon would make "y;" a variable of
      // its own.
      if (text[k - 1] == ';' && k - start > 1) {
        RaiseSyntaxError(fileName, token.at,
                         "Semikolon am Ende des Namens " + Quoted(text.substr(start, k - start)) +
                             " (im LP-Format endet eine Zeile ohne ';')");
      }
    } else if (std::string_view("<>=").find(ch) != std::string_view::npos) {
      token.kind = TTokenKind::Operator;
      ++k;
      // Two different characters join, so "<=" and "=<" are one token each, while "==" stays two.
      // A joined "<>" is also one token, but IsRelation does not accept it.
      if (k < text.size() && std::string_view("<>=").find(text[k]) != std::string_view::npos &&
          text[k] != ch) {
        ++k;
      }
    } else if (std::string_view("+-*^:[]/").find(ch) != std::string_view::npos) {
      token.kind = TTokenKind::Operator;
      ++k;
    } else {
      RaiseSyntaxError(fileName, token.at,
                       "unerwartetes Zeichen " + Quoted(std::string_view(&text[k], 1)));
    }
    token.text = text.substr(start, k - start);
    lineHasToken = true;
    tokens.push_back(std::move(token));
  }
  // This closing token means the list is never empty, on which the clamping in Peek and Next
  // relies.
  TToken end;
  end.at = position(k);
  end.firstOnLine = true;
  tokens.push_back(end);
  return tokens;
}

enum class TSection { None, Objective, Constraints, Bounds, Unsupported, End };

// SectionAt only reports the keyword; Parse uses the token count to step over it, for instance 2
// for "Subject To".
struct TSectionStart {
  TSection section = TSection::None;
  int tokens = 0;    // how many tokens the keyword takes
  std::string what;  // for unsupported sections: what the section holds
};

// A recursive descent parser for one text. Parse moves the finished problem out of the builder, so
// an object serves for a single call.
class TLpParser {
 public:
  TLpParser(const std::string& text, const std::string& fileName)
      : fileName_(fileName), tokens_(Tokenize(text, fileName)) {}

  TGeneralProblem Parse();

 private:
  // Looking past the end yields the End token again, so lookahead needs no bounds checks.
  const TToken& Peek(std::size_t ahead = 0) const {
    return tokens_[std::min(pos_ + ahead, tokens_.size() - 1)];
  }
  // The cursor stops on the End token. The returned reference stays valid after further calls
  // because tokens_ does not change once constructed.
  const TToken& Next() {
    const TToken& token = Peek();
    if (pos_ < tokens_.size() - 1) ++pos_;
    return token;
  }
  [[noreturn]] void Expected(const std::string& what) const { Expected(what, Peek()); }
  [[noreturn]] void Expected(const std::string& what, const TToken& found) const {
    RaiseSyntaxError(fileName_, found.at, what + " erwartet, gefunden: " + Quoted(found.text));
  }
  bool IsOperator(const TToken& token, std::string_view text) const {
    return token.kind == TTokenKind::Operator && token.text == text;
  }
  static bool IsRelation(const TToken& token) {
    // A strict "<" or ">" is accepted and means the same as "<=" or ">=".
    return token.kind == TTokenKind::Operator &&
           (token.text == "<=" || token.text == "=<" || token.text == "<" || token.text == ">=" ||
            token.text == "=>" || token.text == ">" || token.text == "=");
  }
  // Expects a token that IsRelation accepted. "=" is tested first; after that the direction sign
  // decides, so "=<" and "<=" both give Less.
  static TRowKind RelationKind(const TToken& token) {
    if (token.text == "=") return TRowKind::Equal;
    return token.text.find('<') != std::string::npos ? TRowKind::Less : TRowKind::Greater;
  }
  TSectionStart SectionAt(std::size_t at) const;
  // Also true at the end of the text, which is what ends the row and bound loops in a file without
  // a closing keyword.
  bool AtSection() const { return SectionAt(pos_).section != TSection::None; }
  // The colon tells a label from a variable, so two tokens have to be looked at.
  bool AtNameWithColon() const {
    return Peek().kind == TTokenKind::Name && IsOperator(Peek(1), ":");
  }

  // A linear expression: terms and constants joined by + and -; `sameLine`: every term after
  // the first must begin on the line of the token before it.
  struct TExpression {
    // In reading order; a variable written twice appears twice here.
    std::vector<std::pair<int, mpq_class>> terms;
    mpq_class constant;
    bool empty = true;
    TToken firstTerm;  // the name of the first term with a variable
  };
  // A right-hand side holds a constant only: a variable there is a slip (a decimal comma
  // after a blank, "2 ,5", makes one too), not a term to move to the left.
  void RefuseVariables(const TExpression& right) const {
    if (right.terms.empty()) return;
    const TToken& name = right.firstTerm;
    RaiseSyntaxError(fileName_, name.at,
                     "Variable " + Quoted(name.text) +
                         " auf der rechten Seite; dort steht nur eine Zahl" +
                         (name.text[0] == ',' ? " (Dezimaltrennzeichen ist der Punkt)" : ""));
  }
  TExpression ParseExpression(bool sameLine);
  void ParseObjective();
  void ParseConstraint();
  void ParseBound();
  bool ParseBoundValue(mpq_class& value, bool& infinite, int& infiniteSign);

  // Only a reference: the caller's string must outlive the parser.
  const std::string& fileName_;
  std::vector<TToken> tokens_;
  std::size_t pos_ = 0;
  TProblemBuilder builder_;
};

// Classifies the token at a position without consuming it. Because a keyword is recognised by
// being first on its line, a variable or row label called "max", "gen" or "end" must not begin a
// line.
TSectionStart TLpParser::SectionAt(std::size_t at) const {
  const TToken& token = tokens_[std::min(at, tokens_.size() - 1)];
  if (token.kind == TTokenKind::End) return {TSection::End, 0, {}};
  if (!token.firstOnLine || token.kind != TTokenKind::Name) return {};
  const std::string word = Lower(token.text);
  const TToken& after = tokens_[std::min(at + 1, tokens_.size() - 1)];
  // The second word must be on the same line; otherwise "subject" is an ordinary name.
  const std::string second = after.kind == TTokenKind::Name && after.at.line == token.at.line
                                 ? Lower(after.text)
                                 : std::string();
  if (word == "minimize" || word == "minimise" || word == "minimum" || word == "min" ||
      word == "maximize" || word == "maximise" || word == "maximum" || word == "max") {
    return {TSection::Objective, 1, {}};
  }
  if ((word == "subject" || word == "such") && second == (word == "subject" ? "to" : "that")) {
    return {TSection::Constraints, 2, {}};
  }
  if (word == "st" || word == "s.t." || word == "st.") return {TSection::Constraints, 1, {}};
  if (word == "bounds" || word == "bound") return {TSection::Bounds, 1, {}};
  // Recognised so that the refusal can say what the section holds, instead of reading its keyword
  // as a variable name.
  if (word == "general" || word == "generals" || word == "gen" || word == "integer" ||
      word == "integers" || word == "int") {
    return {TSection::Unsupported, 1, "ganzzahlige Variablen"};
  }
  if (word == "binary" || word == "binaries" || word == "bin") {
    return {TSection::Unsupported, 1, "0-1-Variablen"};
  }
  if (word == "semi-continuous" || word == "semis" || word == "semi") {
    return {TSection::Unsupported, 1, "halbstetige Variablen"};
  }
  if (word == "sos" || word == "sos1" || word == "sos2") {
    return {TSection::Unsupported, 1, "SOS-Bedingungen"};
  }
  if (word == "end") return {TSection::End, 1, {}};
  return {};
}

// Adds up signed terms until no further '+' or '-' follows. "- 2 x + 3" gives the term (x, -2) and
// the constant 3. An expression that meets a relation, a section or the end at once comes back
// with empty set, and the caller decides whether that is an error.
TLpParser::TExpression TLpParser::ParseExpression(bool sameLine) {
  TExpression expression;
  bool first = true;
  std::size_t lastLine = Peek().at.line;
  for (;;) {
    const TToken& start = Peek();
    if (!first) {
      if (!IsOperator(start, "+") && !IsOperator(start, "-")) break;
      // A sign on the next line starts the next row: after "x <= 4", a line "- y >= 1" must not
      // turn the right side into 4 - y.
      if (sameLine && start.at.line != lastLine) break;
    } else if (start.kind == TTokenKind::End || IsRelation(start) || AtSection()) {
      break;
    }
    mpq_class sign = 1;
    if (IsOperator(Peek(), "+") || IsOperator(Peek(), "-")) {
      const TToken& signToken = Next();
      if (signToken.text == "-") sign = -sign;
      // One sign to a term ("x + - y" is a slip, not x - y), and on a line that ends the
      // expression, the term on the sign's line.
      if (IsOperator(Peek(), "+") || IsOperator(Peek(), "-")) Expected("Zahl oder Variablenname");
      if (sameLine && Peek().at.line != signToken.at.line) {
        RaiseSyntaxError(fileName_, signToken.at,
                         "Vorzeichen " + Quoted(signToken.text) + " ohne Zahl am Zeilenende");
      }
    }
    const TToken& token = Peek();
    if (IsOperator(token, "[")) {
      RaiseSyntaxError(fileName_, token.at, "quadratische Terme werden nicht unterstützt");
    }
    mpq_class coefficient = sign;
    bool hasNumber = false;
    if (token.kind == TTokenKind::Number) {
      mpq_class value;
      if (!ParseDecimal(token.text, value)) {
        RaiseSyntaxError(fileName_, token.at, "ungültige Zahl " + Quoted(token.text));
      }
      coefficient *= value;
      hasNumber = true;
      Next();
      if (IsOperator(Peek(), "*")) {
        Next();
        // After '*' only a variable may follow, so "2 * 3" is refused.
        if (Peek().kind != TTokenKind::Name || AtSection()) Expected("Variablenname");
      }
    }
    const TToken& name = Peek();
    // The name belongs to this term unless it is a section keyword, a label of the next row, or,
    // for a right-hand side, on a later line than its number. Without the last test, "x <= 4"
    // followed by "y + z >= 1" would read as 4 y.
    if (name.kind == TTokenKind::Name && !AtSection() && !IsOperator(Peek(1), ":") &&
        !(hasNumber && sameLine && name.at.line != token.at.line)) {
      if (IsOperator(Peek(1), "^")) {
        RaiseSyntaxError(fileName_, Peek(1).at, "quadratische Terme werden nicht unterstützt");
      }
      const int variable = builder_.Variable(name.text);
      Next();
      if (expression.terms.empty()) expression.firstTerm = name;
      expression.terms.emplace_back(variable, coefficient);
    } else if (hasNumber) {
      // The sign is already included; several constants add up.
      expression.constant += coefficient;
    } else {
      Expected("Zahl oder Variablenname", name);
    }
    expression.empty = false;
    first = false;
    // At least one token has been consumed by now, so pos_ - 1 is valid.
    lastLine = tokens_[pos_ - 1].at.line;
  }
  return expression;
}

void TLpParser::ParseObjective() {
  const TToken& keyword = Next();
  // The prefix covers max, maximum, maximize and maximise; Parse has made sure that this token is
  // an objective keyword.
  builder_.problem.maximize = Lower(keyword.text).rfind("max", 0) == 0;
  if (AtNameWithColon()) {
    builder_.problem.objectiveName = Next().text;
    Next();
  }
  const TExpression objective = ParseExpression(false);
  for (const auto& [variable, coefficient] : objective.terms) {
    // Adds instead of assigning, because a variable may occur twice: "x + 2 x" gives the cost 3.
    builder_.problem.variables[static_cast<std::size_t>(variable)].cost += coefficient;
  }
  builder_.problem.objectiveConstant = objective.constant;
  // The expression stops at the first token that does not continue it; anything other than a
  // section there is an error.
  if (!AtSection()) Expected("'+', '-' oder ein Abschnitt ('Subject To')");
}

// Reads one row, either "terms relation number" or a range "number <= terms <= number". The left
// side may run over several lines, while the right side ends with its line, which is how rows
// without labels are kept apart.
void TLpParser::ParseConstraint() {
  TGeneralRow row;
  row.line = Peek().at.line;
  if (AtNameWithColon()) {
    row.name = Next().text;
    Next();
  } else {
    // Unnamed rows are numbered by position among all rows, so the second row is R2. An earlier
    // row explicitly labelled R2 would make this name a duplicate.
    row.name = "R" + std::to_string(builder_.problem.rows.size() + 1);
  }
  const TToken& rowStart = Peek();
  const TExpression left = ParseExpression(false);
  if (!IsRelation(Peek())) Expected(left.empty ? "Zeile" : "'<=', '>=' oder '='");
  const TToken& relation = Next();
  const TExpression right = ParseExpression(true);
  if (right.empty) Expected("rechte Seite");
  // A second relation on the same line makes it a range. The middle part then holds the variables,
  // so the check for variables on the right applies only without one.
  const bool range = IsRelation(Peek()) && Peek().at.line == tokens_[pos_ - 1].at.line;
  if (!range) RefuseVariables(right);
  TExpression terms;
  mpq_class lower;
  mpq_class upper;
  if (range) {
    // A range: lo <= terms <= hi (or lo >= terms >= hi).
    const TToken& second = Next();
    if (!left.terms.empty()) {
      RaiseSyntaxError(fileName_, rowStart.at, "ein Bereich beginnt mit einer Zahl");
    }
    if (RelationKind(relation) == TRowKind::Equal ||
        RelationKind(second) != RelationKind(relation)) {
      RaiseSyntaxError(
          fileName_, second.at,
          "ein Bereich braucht zweimal '<=' oder zweimal '>=', gefunden: " + Quoted(second.text));
    }
    const TExpression far = ParseExpression(true);
    if (far.empty) Expected("rechte Seite");
    if (!far.terms.empty()) {
      RaiseSyntaxError(fileName_, second.at, "ein Bereich endet mit einer Zahl");
    }
    // A constant in the middle moves to both limits: "1 <= x + 2 <= 5" becomes -1 <= x <= 3.
    mpq_class first = left.constant - right.constant;
    mpq_class last = far.constant - right.constant;
    // In "5 >= x >= 1" the larger limit is written first, so the two are swapped to 1 and 5.
    if (RelationKind(relation) == TRowKind::Greater) std::swap(first, last);
    row.kind = TRowKind::Range;
    row.lower = first;
    row.upper = last;
    for (const auto& [variable, coefficient] : right.terms) {
      TProblemBuilder::AddTerm(row, variable, coefficient);
    }
  } else {
    row.kind = RelationKind(relation);
    for (const auto& [variable, coefficient] : left.terms) {
      TProblemBuilder::AddTerm(row, variable, coefficient);
    }
    // Constants from the left move over: "x + 2 <= 5" gives 3. Both limits receive the value, and
    // the row's kind determines which of them applies.
    const mpq_class rhs = right.constant - left.constant;
    row.lower = rhs;
    row.upper = rhs;
  }
  // A row's right-hand side ends with its line.
  if (Peek().kind != TTokenKind::End && Peek().at.line == tokens_[pos_ - 1].at.line) {
    Expected("Zeilenende");
  }
  // Copied because the row is moved away before the error message needs its name.
  const std::string name = row.name;
  if (!builder_.AddRow(std::move(row))) {
    RaiseSyntaxError(fileName_, rowStart.at, "Zeilenname " + Quoted(name) + " doppelt");
  }
}

// Reads an optionally signed number or infinity. On false nothing has been consumed, so ParseBound
// can try it first and still find the variable of "x <= 4" at the cursor. For an infinite bound
// value is left alone and only the sign is reported.
bool TLpParser::ParseBoundValue(mpq_class& value, bool& infinite, int& infiniteSign) {
  int sign = 1;
  std::size_t ahead = 0;
  if (IsOperator(Peek(), "+") || IsOperator(Peek(), "-")) {
    if (Peek().text == "-") sign = -sign;
    ++ahead;
  }
  const TToken& token = Peek(ahead);
  if (token.kind == TTokenKind::Number) {
    if (!ParseDecimal(token.text, value)) {
      RaiseSyntaxError(fileName_, token.at, "ungültige Zahl " + Quoted(token.text));
    }
    if (sign < 0) value = -value;
    infinite = false;
  } else if (token.kind == TTokenKind::Name &&
             (Lower(token.text) == "inf" || Lower(token.text) == "infinity")) {
    infinite = true;
    infiniteSign = sign;
  } else {
    return false;
  }
  pos_ += ahead + 1;
  return true;
}

// Reads one line of bounds: "x <= 4", "1 <= x", "1 <= x <= 5", "x = 3" or "x free". A line changes
// only the sides it names, so after "x <= 4" alone a variable keeps its default lower bound 0.
void TLpParser::ParseBound() {
  const TToken& start = Peek();
  const std::size_t line = start.at.line;
  mpq_class first;
  bool firstInfinite = false;
  int firstSign = 1;
  const bool leading = ParseBoundValue(first, firstInfinite, firstSign);
  TToken firstRelation;
  if (leading) {
    if (!IsRelation(Peek())) Expected("'<=' oder '>='");
    firstRelation = Next();
  }
  const TToken& nameToken = Peek();
  if (nameToken.kind != TTokenKind::Name) Expected("Variablenname");
  const int variable = builder_.Variable(nameToken.text);
  Next();
  // Taken after the lookup, which may add a variable and so move the vector's elements; no further
  // lookup happens while x is in use.
  TGeneralVariable& x = builder_.problem.variables[static_cast<std::size_t>(variable)];
  const auto apply = [&](TRowKind kind, const mpq_class& value, bool infinite, int sign,
                         const TToken& at) {
    // kind: the relation read as "x kind value".
    if (infinite && (kind == TRowKind::Equal || (kind == TRowKind::Less) != (sign > 0))) {
      RaiseSyntaxError(fileName_, at.at, "ungültige unendliche Schranke");
    }
    // Equal passes this test and the next one, so both bounds get the same value.
    if (kind != TRowKind::Less) {
      x.hasLower = !infinite;
      x.lower = infinite ? mpq_class(0) : value;
    }
    if (kind != TRowKind::Greater) {
      x.hasUpper = !infinite;
      x.upper = infinite ? mpq_class(0) : value;
    }
  };
  // With the number on the left the relation reads the other way round: "3 <= x" means x >= 3.
  const auto flipped = [](TRowKind kind) {
    return kind == TRowKind::Less      ? TRowKind::Greater
           : kind == TRowKind::Greater ? TRowKind::Less
                                       : kind;
  };
  if (leading) {
    apply(flipped(RelationKind(firstRelation)), first, firstInfinite, firstSign, firstRelation);
    if (IsRelation(Peek()) && Peek().at.line == line) {
      const TToken& second = Next();
      // Both relations must point the same way, and "=" cannot be chained, though "3 = x" alone is
      // accepted.
      if (RelationKind(second) != RelationKind(firstRelation) ||
          RelationKind(second) == TRowKind::Equal) {
        RaiseSyntaxError(
            fileName_, second.at,
            "zweimal '<=' oder zweimal '>=' erwartet, gefunden: " + Quoted(second.text));
      }
      mpq_class value;
      bool infinite = false;
      int sign = 1;
      if (!ParseBoundValue(value, infinite, sign)) Expected("Zahl");
      apply(RelationKind(second), value, infinite, sign, second);
    }
  } else if (Peek().kind == TTokenKind::Name && Lower(Peek().text) == "free" &&
             Peek().at.line == line) {
    Next();
    x.hasLower = false;
    x.hasUpper = false;
  } else {
    if (!IsRelation(Peek()) || Peek().at.line != line) Expected("'<=', '>=', '=' oder 'free'");
    const TToken& relation = Next();
    mpq_class value;
    bool infinite = false;
    int sign = 1;
    if (!ParseBoundValue(value, infinite, sign)) Expected("Zahl");
    apply(RelationKind(relation), value, infinite, sign, relation);
  }
  if (Peek().at.line == line && Peek().kind != TTokenKind::End) {
    Expected("Zeilenende");
  }
}

// Expects the objective first, then at most one constraint section and one bounds section, in that
// order; either may be absent. Tokens after the End keyword are not parsed.
TGeneralProblem TLpParser::Parse() {
  if (SectionAt(pos_).section != TSection::Objective) {
    Expected("'Minimize' oder 'Maximize'");
  }
  ParseObjective();
  bool seenConstraints = false;
  bool seenBounds = false;
  for (;;) {
    const TSectionStart section = SectionAt(pos_);
    const TToken& keyword = Peek();
    if (section.section == TSection::End) {
      // The keyword and the end of the text share one section value; only the token kind shows
      // that the closing keyword is absent.
      if (keyword.kind == TTokenKind::End) Expected("'End'");
      break;
    }
    if (section.section == TSection::Unsupported) {
      RaiseLineError(fileName_, keyword.at.line,
                     "Abschnitt '" + keyword.text + "' wird nicht unterstützt (" + section.what +
                         " löst dieses Programm nicht)");
    }
    if (section.section == TSection::Objective) {
      RaiseSyntaxError(fileName_, keyword.at, "zweite Zielfunktion " + Quoted(keyword.text));
    }
    if (section.section == TSection::Constraints && !seenConstraints && !seenBounds) {
      seenConstraints = true;
      pos_ += static_cast<std::size_t>(section.tokens);
      while (!AtSection()) ParseConstraint();
    } else if (section.section == TSection::Bounds && !seenBounds) {
      seenBounds = true;
      pos_ += static_cast<std::size_t>(section.tokens);
      while (!AtSection()) ParseBound();
    } else {
      Expected("'Subject To', 'Bounds' oder 'End'");
    }
  }
  return std::move(builder_.problem);
}

}  // namespace

TGeneralProblem ReadLpText(const std::string& text, const std::string& fileName) {
  // The temporary parser lives until the end of this expression, so its reference to fileName
  // stays valid.
  return TLpParser(text, fileName).Parse();
}

TGeneralProblem ReadLpFile(const std::string& fileName) {
  return ReadLpText(ReadWholeFile(fileName), fileName);
}
