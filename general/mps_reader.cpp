/*
 * Turns MPS text into a TGeneralProblem in one pass over its lines. Parse cuts the text into
 * lines: one that starts in the first column goes to Header, which moves section_ forward, and an
 * indented one goes to the handler of the current section. Rows must be known before columns refer
 * to them, and columns before bounds do, so the order of the sections carries the name lookups.
 * Right-hand sides and ranges are gathered in rowData_, parallel to the builder's rows, and Finish
 * joins the two at ENDATA. Input that is refused ends the reading with an error naming its line.
 */
#include "general/mps_reader.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>
#include <vector>

#include "general/problem_builder.h"
#include "general/read_error.h"

namespace {

// A word of a line with its 1-based starting column, kept so that an error can point at the word.
struct TField {
  std::string text;
  std::size_t column = 1;
};

// Splits at runs of blanks and tabs, so a field is never empty; "  x 1" gives x at column 3 and 1
// at column 5.
std::vector<TField> SplitFields(std::string_view line) {
  std::vector<TField> fields;
  std::size_t k = 0;
  while (k < line.size()) {
    while (k < line.size() && (line[k] == ' ' || line[k] == '\t')) ++k;
    // Blanks at the end of the line must not produce an empty last field.
    if (k == line.size()) break;
    const std::size_t start = k;
    while (k < line.size() && line[k] != ' ' && line[k] != '\t') ++k;
    fields.push_back({std::string(line.substr(start, k - start)), start + 1});
  }
  return fields;
}

std::string Upper(std::string_view text) {
  std::string upper(text);
  // The lambda takes unsigned char because std::toupper is undefined for negative values, which
  // the bytes of non-ASCII text can be.
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
  return upper;
}

// The order of the enumerators matters: Header compares them with < and >= to decide whether a
// section may follow the current one.
enum class TMpsSection { Start, Name, ObjSense, Rows, Columns, Rhs, Ranges, Bounds, End };

// What a row holds while the file is read; its limits are formed at ENDATA, when the
// right-hand side and the range are both known.
struct TRowData {
  char type = 'N';
  // Starts at 0, which is what a row keeps when no RHS line mentions it.
  mpq_class rhs;
  std::optional<mpq_class> range;
};

class TMpsParser {
 public:
  // Both arguments are held by reference, so they must outlive the parser.
  TMpsParser(const std::string& text, const std::string& fileName)
      : text_(text), fileName_(fileName) {}
  TGeneralProblem Parse();

 private:
  [[noreturn]] void Error(const TField& field, const std::string& what) const {
    RaiseSyntaxError(fileName_, {line_, field.column}, what);
  }
  // Reports what was wanted at position `index`. An index past the last field means the line ended
  // too early; the error then points one column behind the line's end.
  [[noreturn]] void Expected(const std::vector<TField>& fields, std::size_t index,
                             const std::string& what) const {
    const TField found =
        index < fields.size() ? fields[index] : TField{"Zeilenende", lineLength_ + 1};
    RaiseSyntaxError(fileName_, {line_, found.column},
                     what + " erwartet, gefunden: " +
                         (index < fields.size() ? Quoted(found.text) : std::string("Zeilenende")));
  }
  mpq_class Number(const TField& field) const {
    mpq_class value;
    if (!ParseDecimal(field.text, value)) {
      const std::size_t comma = field.text.find(',');
      // A comma straight after a digit, as in "2,5", earns a hint about the decimal point; ",5"
      // gets the plain message.
      const bool decimalComma = comma != std::string::npos && comma > 0 &&
                                field.text[comma - 1] >= '0' && field.text[comma - 1] <= '9';
      Error(field, "ungültige Zahl " + Quoted(field.text) +
                       (decimalComma ? ": Dezimaltrennzeichen ist der Punkt" : ""));
    }
    return value;
  }
  // Gives the row's index in problem.rows, or -1 for the objective row, so callers must test the
  // sign before they index with it.
  int Row(const TField& field) const {
    const auto it = rowIndex_.find(field.text);
    if (it == rowIndex_.end()) Error(field, "unbekannte Zeile " + Quoted(field.text));
    return it->second;
  }
  void Header(const std::vector<TField>& fields);
  void RowLine(const std::vector<TField>& fields);
  void ColumnLine(const std::vector<TField>& fields);
  void RhsOrRangeLine(const std::vector<TField>& fields, bool range);
  void BoundLine(const std::vector<TField>& fields);
  void SetSense(const TField& field);
  void DropComment(std::vector<TField>& fields) const;
  TGeneralProblem Finish();

  const std::string& text_;
  const std::string& fileName_;
  std::size_t line_ = 0;
  std::size_t lineLength_ = 0;
  TMpsSection section_ = TMpsSection::Start;
  // Set by an OBJSENSE line without a word; the next line that is neither blank nor a comment must
  // then be an indented MAX or MIN.
  bool senseExpected_ = false;
  TProblemBuilder builder_;
  // Empty until the first N row is read; a real row name cannot be empty, since SplitFields yields
  // no empty fields.
  std::string objectiveRow_;
  std::unordered_map<std::string, int> rowIndex_;  // -1: the objective row
  std::vector<TRowData> rowData_;
  // One flag per variable: whether a bound line has already settled its lower bound. BoundLine
  // needs it to interpret a negative UP bound.
  std::vector<bool> lowerGiven_;
};

void TMpsParser::SetSense(const TField& field) {
  const std::string word = Upper(field.text);
  if (word == "MAX" || word == "MAXIMIZE" || word == "MAXIMISE") {
    builder_.problem.maximize = true;
  } else if (word == "MIN" || word == "MINIMIZE" || word == "MINIMISE") {
    builder_.problem.maximize = false;
  } else {
    Error(field, "'MAX' oder 'MIN' erwartet, gefunden: " + Quoted(field.text));
  }
}

void TMpsParser::Header(const std::vector<TField>& fields) {
  const std::string word = Upper(fields[0].text);
  // Allows a step to `next` only from `before` or a later section that still precedes `next`.
  // BOUNDS may thus follow COLUMNS directly, but a repeated section or RHS after RANGES is
  // refused.
  const auto order = [&](TMpsSection before, TMpsSection next) {
    if (section_ < before || section_ >= next) {
      Error(fields[0], "Abschnitt " + Quoted(fields[0].text) + " an dieser Stelle unerwartet");
    }
    section_ = next;
  };
  // Tested before the word is looked at, so no section can begin while the sense is still owed.
  if (senseExpected_) Expected(fields, 0, "'MAX' oder 'MIN'");
  if (word == "NAME") {
    order(TMpsSection::Start, TMpsSection::Name);
    if (fields.size() > 1) {
      builder_.problem.name = fields[1].text;
    }
  } else if (word == "OBJSENSE" || word == "OBJSENS" || word == "OBJSEN") {
    order(TMpsSection::Start, TMpsSection::ObjSense);
    if (fields.size() > 2) Expected(fields, 2, "Zeilenende");
    if (fields.size() == 2) {
      SetSense(fields[1]);
    } else {
      senseExpected_ = true;
    }
  } else if (word == "ROWS") {
    order(TMpsSection::Start, TMpsSection::Rows);
  } else if (word == "COLUMNS") {
    order(TMpsSection::Rows, TMpsSection::Columns);
    // Without an N row there would be no objective to collect costs for, so this is settled as
    // soon as ROWS is over.
    if (objectiveRow_.empty()) {
      RaiseLineError(fileName_, line_, "keine Zielfunktion (Zeile vom Typ N) im Abschnitt ROWS");
    }
  } else if (word == "RHS") {
    order(TMpsSection::Columns, TMpsSection::Rhs);
  } else if (word == "RANGES") {
    order(TMpsSection::Columns, TMpsSection::Ranges);
  } else if (word == "BOUNDS") {
    order(TMpsSection::Columns, TMpsSection::Bounds);
  } else if (word == "ENDATA") {
    order(TMpsSection::Columns, TMpsSection::End);
  } else if (word == "QUADOBJ" || word == "QSECTION" || word == "QMATRIX" || word == "QCMATRIX") {
    RaiseLineError(fileName_, line_,
                   "Abschnitt '" + fields[0].text +
                       "' wird nicht unterstützt (quadratische Terme löst dieses Programm nicht)");
  } else if (word == "SOS") {
    RaiseLineError(fileName_, line_,
                   "Abschnitt '" + fields[0].text +
                       "' wird nicht unterstützt (SOS-Bedingungen löst dieses Programm nicht)");
  } else if (word == "OBJNAME" || word == "CSECTION" || word == "INDICATORS" ||
             word == "LAZYCONS" || word == "USERCUTS" || word == "GENERAL" || word == "SETS") {
    RaiseLineError(fileName_, line_, "Abschnitt '" + fields[0].text + "' wird nicht unterstützt");
  } else {
    Error(fields[0],
          "Abschnitt erwartet (NAME, ROWS, COLUMNS, RHS, RANGES, BOUNDS, ENDATA), "
          "gefunden: " +
              Quoted(fields[0].text));
  }
}

void TMpsParser::RowLine(const std::vector<TField>& fields) {
  if (fields.size() != 2)
    Expected(fields, fields.size() < 2 ? fields.size() : 2,
             fields.size() < 2 ? "Zeilenname" : "Zeilenende");
  const std::string type = Upper(fields[0].text);
  if (type != "N" && type != "L" && type != "G" && type != "E") {
    Error(fields[0], "Zeilentyp N, L, G oder E erwartet, gefunden: " + Quoted(fields[0].text));
  }
  const std::string& name = fields[1].text;
  if (rowIndex_.count(name) != 0) Error(fields[1], "Zeilenname " + Quoted(name) + " doppelt");
  // Only the first N row becomes the objective. It gets no entry in problem.rows or rowData_, so
  // the indices of these two stay aligned; a later N row goes on as an ordinary row of kind Free.
  if (type == "N" && objectiveRow_.empty()) {
    objectiveRow_ = name;
    builder_.problem.objectiveName = name;
    rowIndex_[name] = -1;
    return;
  }
  TGeneralRow row;
  row.name = name;
  row.line = line_;
  row.kind = type == "L"   ? TRowKind::Less
             : type == "G" ? TRowKind::Greater
             : type == "E" ? TRowKind::Equal
                           : TRowKind::Free;
  // The index is the size before the row is added, so this must come before AddRow.
  rowIndex_[name] = static_cast<int>(builder_.problem.rows.size());
  builder_.AddRow(std::move(row));
  // One entry for each row added, in the same order; Finish pairs them by index.
  rowData_.push_back({type[0], 0, std::nullopt});
}

void TMpsParser::ColumnLine(const std::vector<TField>& fields) {
  // Comes before the field count because a marker line usually has three fields and would
  // otherwise be reported as naming an unknown row.
  if (fields.size() >= 2 && Upper(fields[1].text) == "'MARKER'") {
    RaiseLineError(fileName_, line_,
                   "ganzzahlige Variablen ('MARKER' im Abschnitt COLUMNS) werden nicht "
                   "unterstützt");
  }
  // A record is a column name followed by one or two pairs of row and number, hence 3 or 5 fields;
  // with 4, the second number is missing.
  if (fields.size() != 3 && fields.size() != 5) {
    Expected(fields,
             fields.size() < 3    ? fields.size()
             : fields.size() == 4 ? 4
                                  : 5,
             fields.size() < 3    ? (fields.size() == 1 ? "Zeilenname" : "Zahl")
             : fields.size() == 4 ? "Zahl"
                                  : "Zeilenende");
  }
  const int variable = builder_.Variable(fields[0].text);
  // Keeps lowerGiven_ as long as the variable list: a line names one column, so the list is at
  // most one longer here.
  if (lowerGiven_.size() < builder_.problem.variables.size()) lowerGiven_.push_back(false);
  for (std::size_t k = 1; k + 1 < fields.size(); k += 2) {
    const int row = Row(fields[k]);
    const mpq_class value = Number(fields[k + 1]);
    if (row < 0) {
      // Costs are added up, so a column that names the objective row twice gets the sum of both
      // numbers.
      builder_.problem.variables[static_cast<std::size_t>(variable)].cost += value;
    } else {
      TProblemBuilder::AddTerm(builder_.problem.rows[static_cast<std::size_t>(row)], variable,
                               value);
    }
  }
}

// Reads RHS and RANGES records, which share one layout. Values are only stored here, and a later
// entry for the same row replaces the earlier one.
void TMpsParser::RhsOrRangeLine(const std::vector<TField>& fields, bool range) {
  // With a set name the fields are odd in number (3 or 5), without it even (2 or 4).
  if (fields.size() < 2 || fields.size() > 5) {
    Expected(fields, fields.size() < 2 ? fields.size() : 5,
             fields.size() < 2 ? "Zeilenname und Zahl" : "Zeilenende");
  }
  // "RHS r1 4" has three fields, so the pairs start at index 1; "r1 4" has two, so they start at
  // 0.
  const std::size_t first = fields.size() % 2 == 1 ? 1 : 0;
  for (std::size_t k = first; k + 1 < fields.size(); k += 2) {
    const int row = Row(fields[k]);
    const mpq_class value = Number(fields[k + 1]);
    if (row < 0) {
      if (range) Error(fields[k], "die Zielfunktion hat keinen Bereich");
      // The sign flips: a right-hand side of 10 on the objective row gives the constant -10.
      builder_.problem.objectiveConstant = -value;
    } else if (range) {
      rowData_[static_cast<std::size_t>(row)].range = value;
    } else {
      rowData_[static_cast<std::size_t>(row)].rhs = value;
    }
  }
}

// Applies one bound to a column already declared in COLUMNS. Lines for the same column take effect
// in file order, so a later one can overwrite an earlier one.
void TMpsParser::BoundLine(const std::vector<TField>& fields) {
  const std::string type = Upper(fields[0].text);
  const bool takesValue = type == "UP" || type == "LO" || type == "FX";
  const bool takesNone = type == "FR" || type == "MI" || type == "PL";
  if (type == "BV" || type == "LI" || type == "UI" || type == "SC") {
    RaiseLineError(fileName_, line_,
                   "Schranke " + Quoted(fields[0].text) +
                       " im Abschnitt BOUNDS wird nicht unterstützt (ganzzahlige oder "
                       "halbstetige Variablen löst dieses Programm nicht)");
  }
  if (!takesValue && !takesNone) {
    Error(fields[0],
          "Schrankentyp UP, LO, FX, FR, MI oder PL erwartet, gefunden: " + Quoted(fields[0].text));
  }
  std::size_t nameAt = 0;
  if (takesValue) {
    if (fields.size() != 3 && fields.size() != 4) {
      Expected(fields, fields.size() < 3 ? fields.size() : 4,
               fields.size() < 3 ? "Spaltenname und Zahl" : "Zeilenende");
    }
    // Counted from the end because the set name is optional: "UP x 4" has the column at 1, "UP BND
    // x 4" at 2.
    nameAt = fields.size() - 2;
  } else {
    if (fields.size() < 2 || fields.size() > 4) {
      Expected(fields, fields.size() < 2 ? fields.size() : 4,
               fields.size() < 2 ? "Spaltenname" : "Zeilenende");
    }
    // Two fields are type and column; with three or four, the second is taken as the set name.
    nameAt = fields.size() == 2 ? 1 : 2;
    // The number has no effect on the bound, but it must still be a valid one.
    if (fields.size() == 4) Number(fields[3]);
  }
  const int variable = builder_.FindVariable(fields[nameAt].text);
  if (variable < 0) {
    Error(fields[nameAt], "unbekannte Spalte " + Quoted(fields[nameAt].text));
  }
  TGeneralVariable& x = builder_.problem.variables[static_cast<std::size_t>(variable)];
  const auto index = static_cast<std::size_t>(variable);
  if (type == "UP") {
    x.hasUpper = true;
    x.upper = Number(fields[nameAt + 1]);
    // With UP -3 and no lower bound given before, the default lower bound would leave the column
    // no value, so it is removed. After an explicit LO 0 it stays, and the limits cross.
    if (x.upper < 0 && !lowerGiven_[index]) {
      x.hasLower = false;
      x.lower = 0;
    }
  } else if (type == "LO") {
    x.hasLower = true;
    x.lower = Number(fields[nameAt + 1]);
    lowerGiven_[index] = true;
  } else if (type == "FX") {
    x.hasLower = x.hasUpper = true;
    x.lower = x.upper = Number(fields[nameAt + 1]);
    lowerGiven_[index] = true;
  } else if (type == "FR") {
    x.hasLower = x.hasUpper = false;
    x.lower = x.upper = 0;
    // Marks the missing lower bound as a choice made by the file.
    lowerGiven_[index] = true;
  } else if (type == "MI") {
    x.hasLower = false;
    x.lower = 0;
    lowerGiven_[index] = true;
  } else {
    // PL concerns the upper side alone, so the lower bound and its flag stay as they are.
    x.hasUpper = false;
    x.upper = 0;
  }
}

void TMpsParser::DropComment(std::vector<TField>& fields) const {
  // Fields 3 and 5 of a record name rows (or, in BOUNDS, field 3 the column); a '$' at the
  // start of one begins a comment to the end of the line ("z r0 0 $ empty column", as glpsol
  // writes an empty column). Field 1, the type, is blank in COLUMNS, RHS and RANGES, so the
  // fields found there begin with field 2.
  const std::size_t first = section_ == TMpsSection::Columns || section_ == TMpsSection::Rhs ||
                                    section_ == TMpsSection::Ranges
                                ? 2
                                : 1;
  for (const std::size_t field : {std::size_t{3}, std::size_t{5}}) {
    const std::size_t index = field - first;
    // The smallest index tested is 1, so the first field survives and callers may go on using
    // fields[0].
    if (index < fields.size() && fields[index].text[0] == '$') {
      fields.resize(index);
      return;
    }
  }
}

// Forms the limits of each row from its right-hand side and range, then moves the problem out of
// the builder, so the parser is spent afterwards.
TGeneralProblem TMpsParser::Finish() {
  for (std::size_t i = 0; i < rowData_.size(); ++i) {
    TGeneralRow& row = builder_.problem.rows[i];
    const TRowData& data = rowData_[i];
    // Both limits get the right-hand side whatever the kind; the kind tells which of them counts.
    row.lower = row.upper = data.rhs;
    // A range on a Free row is ignored.
    if (!data.range || row.kind == TRowKind::Free) continue;
    const mpq_class r = *data.range;
    const mpq_class size = abs(r);
    // A <= row reaches down from its right-hand side, a >= row up; an = row up for a range
    // above 0, down for one below 0, and stays an = row for a range of 0.
    if (row.kind == TRowKind::Equal && r == 0) continue;
    // With right-hand side 10, a <= row with range 4 becomes 6 to 10, a >= row 10 to 14, and an =
    // row with range -3 becomes 7 to 10. For <= and >= the sign of the range is irrelevant.
    const bool downwards = row.kind == TRowKind::Less || (row.kind == TRowKind::Equal && r < 0);
    if (downwards) {
      row.lower = data.rhs - size;
    } else {
      row.upper = data.rhs + size;
    }
    row.kind = TRowKind::Range;
  }
  return std::move(builder_.problem);
}

TGeneralProblem TMpsParser::Parse() {
  std::size_t start = 0;
  // The <= lets a last line without a newline end the loop cleanly, and gives an empty text one
  // empty line.
  while (start <= text_.size()) {
    std::size_t end = text_.find('\n', start);
    if (end == std::string::npos) end = text_.size();
    std::string_view line(text_.data() + start, end - start);
    // Accepts files with CR LF line ends; the CR would otherwise stick to the last field.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++line_;
    lineLength_ = line.size();
    start = end + 1;
    // Skipped lines have already been counted, so later messages give the right line number.
    if (line.empty() || line[0] == '*') continue;
    std::vector<TField> fields = SplitFields(line);
    if (fields.empty()) continue;
    if (line[0] == ' ' || line[0] == '\t') DropComment(fields);
    if (line[0] != ' ' && line[0] != '\t') {
      Header(fields);
      // Whatever follows ENDATA is not read.
      if (section_ == TMpsSection::End) return Finish();
      continue;
    }
    if (senseExpected_) {
      if (fields.size() != 1) Expected(fields, 1, "Zeilenende");
      SetSense(fields[0]);
      senseExpected_ = false;
      continue;
    }
    switch (section_) {
      case TMpsSection::Rows:
        RowLine(fields);
        break;
      case TMpsSection::Columns:
        ColumnLine(fields);
        break;
      case TMpsSection::Rhs:
        RhsOrRangeLine(fields, false);
        break;
      case TMpsSection::Ranges:
        RhsOrRangeLine(fields, true);
        break;
      case TMpsSection::Bounds:
        BoundLine(fields);
        break;
      default:
        Error(fields[0], "Abschnitt erwartet, gefunden: " + Quoted(fields[0].text));
    }
  }
  // Reached when the text runs out before ENDATA; a file cut short is thus not taken for a
  // complete problem.
  RaiseLineError(fileName_, line_, "'ENDATA' erwartet, gefunden: Dateiende");
}

}  // namespace

TGeneralProblem ReadMpsText(const std::string& text, const std::string& fileName) {
  return TMpsParser(text, fileName).Parse();
}

TGeneralProblem ReadMpsFile(const std::string& fileName) {
  // The file's text is a temporary that lives until the call returns, long enough for the parser's
  // reference to it.
  return ReadMpsText(ReadWholeFile(fileName), fileName);
}
