// The readers of LP and MPS files: what they read, and the German message of every refusal,
// naming the file, the line, the column and the token.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>

#include "general/general_problem.h"
#include "general/lp_reader.h"
#include "general/mps_reader.h"
#include "general/read_error.h"
#include "tests/support/test_support.h"

namespace {

// Hands LP and MPS texts held in the code to ReadLpText and ReadMpsText, then checks either the
// TGeneralProblem that comes back or the message of the EGeneralReadError thrown instead.
// FormatOfFile and ParseDecimal, which need no whole problem, get tables of their own. The tests
// share no state and can run in any order. The readers keep numbers as exact fractions, so an
// expected value such as "-17/2" goes through this helper, which parses it in base 10 and reduces
// it: GMP compares rationals correctly only when they are in lowest terms.
mpq_class Q(const char* text) {
  mpq_class value(text, 10);
  value.canonicalize();
  return value;
}

// The format follows the file name's extension, in any case, as std::filesystem finds it: of
// the last component, from its last point, none for a name that is only a leading point's.
TEST(ProblemFormat, FollowsTheExtensionAsTheFileSystemLibraryFindsIt) {
  // The edge cases sit in pairs: ".lp" is a bare leading point and has no extension, while "..lp"
  // has the extension ".lp"; "dir.lp/" ends in an empty component and "dir.lp/file" in one without
  // a point, so the folder's extension does not count for either.
  for (const char* name :
       {"a.lp",     "a.LP", "dir/b.Mps", "/x/y.z/c.lp", "a.lp.txt", "a.txt.mps", ".lp",
        "dir/.mps", "..lp", "x/..mps",   "..",          ".",        "dir.lp/",   "dir.lp/file",
        "lp",       "a.",   "",          "/",           "a.lp/.",   "./a.mps",   "a..lp"}) {
    SCOPED_TRACE(name);
    // The expectation is computed by the library rather than written beside each name, so the test
    // holds FormatOfFile to std::filesystem even for odd names such as ".." or "a.lp/.".
    std::string extension = std::filesystem::path(name).extension().string();
    // std::tolower is undefined for negative values other than EOF, and plain char may be signed,
    // hence the cast before the call.
    for (char& ch : extension) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // Own is the fallback for whatever is neither ".lp" nor ".mps": no extension, the single point
    // of "a.", or ".txt" in "a.lp.txt".
    const TProblemFormat expected = extension == ".lp"    ? TProblemFormat::Lp
                                    : extension == ".mps" ? TProblemFormat::Mps
                                                          : TProblemFormat::Own;
    EXPECT_EQ(FormatOfFile(name), expected);
  }
}

// One text packs in the variants the reader accepts: keywords in either case, ST for Subject To,
// expressions running over a line's end, "=<" and "=>" beside "<=" and ">=", a sign set apart from
// its number, and text after END that is not read. The checks below go by index, so a new row or
// variable belongs at the end of its section.
TEST(LpReader, ReadsTheUsualSubset) {
  const TGeneralProblem p = ReadLpText(R"(\ comment line
MAXIMIZE obj: 2x + 3.5 y - 0.25e1 z + 1.5 \ constant at the end
  + w
ST
 c1: x + y <= 4
 -x - 2 y
   >= -8.5
 c3: 3 x - 2 z => - 1
 c4: 1 =< y + w =< 5.5
 c5: - z >= -7
 c6: x - 1e-2 y = 0
bounds
 y >= -inf
 y <= 10
 0 <= z <= +infinity
 w free
 x >= 1
 x <= 2
 v = 4
END
ignored: x y z
)",
                                       "p.lp");
  EXPECT_TRUE(p.maximize);
  EXPECT_EQ(p.objectiveName, "obj");
  // A number without a variable in the objective is its constant, here 1.5; the expression still
  // goes on with "+ w" on the next line.
  EXPECT_EQ(p.objectiveConstant, Q("3/2"));
  // Variables are numbered by first appearance: x, y, z and w from the objective, then v, which
  // occurs in the bounds section alone and is still created there.
  ASSERT_EQ(p.variables.size(), 5u);
  EXPECT_EQ(p.variables[0].name, "x");
  EXPECT_EQ(p.variables[0].cost, 2);
  // Sign and exponent both go into the coefficient: - 0.25e1 is -2.5, or -5/2.
  EXPECT_EQ(p.variables[2].cost, Q("-5/2"));
  EXPECT_EQ(p.variables[3].name, "w");
  // "y >= -inf" takes the lower bound away, and the later "y <= 10" sets the upper bound without
  // bringing it back.
  EXPECT_FALSE(p.variables[1].hasLower);
  EXPECT_EQ(p.variables[1].upper, 10);
  EXPECT_TRUE(p.variables[2].hasLower);
  // "+infinity" as an upper bound means that there is none, so the flag stays false while the 0 on
  // the left still counts as a lower bound.
  EXPECT_FALSE(p.variables[2].hasUpper);
  // "free" clears both sides at once.
  EXPECT_FALSE(p.variables[3].hasLower || p.variables[3].hasUpper);
  // Two one-sided lines for x add up: the second sets the upper bound and keeps the lower one.
  EXPECT_EQ(p.variables[0].lower, 1);
  EXPECT_EQ(p.variables[0].upper, 2);
  EXPECT_EQ(p.variables[4].name, "v");
  // "v = 4" in the bounds fixes the variable by setting both bounds to the same value.
  EXPECT_TRUE(p.variables[4].hasLower && p.variables[4].hasUpper && p.variables[4].lower == 4 &&
              p.variables[4].upper == 4);
  ASSERT_EQ(p.rows.size(), 6u);
  // A row without a name is called R and its number counted from 1, so the second row becomes R2.
  EXPECT_EQ(p.rows[1].name, "R2");
  EXPECT_EQ(p.rows[1].kind, TRowKind::Greater);
  // This row is split before its operator; the reader joins the two lines, and -8.5 becomes -17/2.
  EXPECT_EQ(p.rows[1].lower, Q("-17/2"));
  EXPECT_EQ(p.rows[2].kind, TRowKind::Greater);
  ASSERT_EQ(p.rows[2].terms.size(), 2u);
  EXPECT_EQ(p.rows[2].terms[1].second, -2);
  // The right-hand side "- 1" has a blank between sign and digit and still reads as -1.
  EXPECT_EQ(p.rows[2].lower, -1);
  // Two operators in the same direction make a Range: "1 =< y + w =< 5.5" has 1 as its lower and
  // 11/2 as its upper side.
  EXPECT_EQ(p.rows[3].kind, TRowKind::Range);
  EXPECT_EQ(p.rows[3].lower, 1);
  EXPECT_EQ(p.rows[3].upper, Q("11/2"));
  EXPECT_EQ(p.rows[4].kind, TRowKind::Greater);
  // A bare sign before a name stands for the coefficient 1 with that sign, so "- z" gives -1.
  EXPECT_EQ(p.rows[4].terms[0].second, -1);
  EXPECT_EQ(p.rows[4].lower, -7);
  EXPECT_EQ(p.rows[5].kind, TRowKind::Equal);
  // 1e-2 has to become exactly 1/100, a value that no binary floating-point number can hold.
  EXPECT_EQ(p.rows[5].terms[1].second, Q("-1/100"));
}

// Fields are split at blanks and not at fixed columns, so aligned and free lines mix in one file.
// The set name may be missing too: "MYEQN 7 COST 2.5" and "FR XONE" are read without one, next to
// lines that name RHS or BND.
TEST(MpsReader, ReadsFreeAndBlankSeparatedFixedMps) {
  const TGeneralProblem p = ReadMpsText(R"(* a comment
NAME          TESTLP
OBJSENSE MAX
ROWS
 N  COST
 L  LIM1
 G  LIM2
 E  MYEQN
 N  SPARE
 E  EQ2
COLUMNS
    XONE      COST         1.0   LIM1         1.0
    XONE      LIM2         1.0
    YTWO      COST         4.0   LIM1         1.0
    YTWO      MYEQN       -1.0   SPARE 2
    ZTHREE    COST         9.0   LIM2         1.0
    ZTHREE    MYEQN        1.0   EQ2 1
RHS
    RHS       LIM1         4.0   LIM2         1.0
    MYEQN 7 COST 2.5
    RHS EQ2 3
RANGES
    RNG       LIM1         2.5   LIM2         3
    RNG       MYEQN       -2     EQ2 4
BOUNDS
 UP BND       XONE         4.0
 LO BND       YTWO        -1.0
 UP BND       YTWO         1.0
 MI BND       ZTHREE
 UP BND       ZTHREE       8
 FR XONE
 UP XONE -3
ENDATA
)",
                                        "t.mps");
  EXPECT_EQ(p.name, "TESTLP");
  EXPECT_TRUE(p.maximize);
  // A right-hand side given for the objective row counts as the negated constant: COST 2.5 becomes
  // -5/2.
  EXPECT_EQ(p.objectiveConstant, Q("-5/2"));
  // ROWS lists six rows, but the first N row, COST, is the objective and is not kept among them;
  // the indices below therefore start at LIM1.
  ASSERT_EQ(p.rows.size(), 5u);
  EXPECT_EQ(p.rows[0].kind, TRowKind::Range);  // L 4 with range 2.5: [1.5, 4]
  EXPECT_EQ(p.rows[0].lower, Q("3/2"));
  EXPECT_EQ(p.rows[0].upper, 4);
  EXPECT_EQ(p.rows[1].kind, TRowKind::Range);  // G 1 with range 3: [1, 4]
  EXPECT_EQ(p.rows[1].upper, 4);
  // For an E row the sign of the range chooses the side: a negative one extends the row downwards
  // from its right-hand side, a positive one upwards, as for EQ2 below.
  EXPECT_EQ(p.rows[2].kind, TRowKind::Range);  // E 7 with range -2: [5, 7]
  EXPECT_EQ(p.rows[2].lower, 5);
  EXPECT_EQ(p.rows[2].upper, 7);
  // A second N row is not another objective; SPARE stays in the problem as a row without limits
  // and keeps its place in the numbering.
  EXPECT_EQ(p.rows[3].kind, TRowKind::Free);
  EXPECT_EQ(p.rows[4].lower, 3);  // E 3 with range 4: [3, 7]
  EXPECT_EQ(p.rows[4].upper, 7);
  ASSERT_EQ(p.variables.size(), 3u);
  EXPECT_EQ(p.variables[2].cost, 9);
  // MI takes the lower bound of ZTHREE away, and the UP 8 after it must not restore it.
  EXPECT_FALSE(p.variables[2].hasLower);
  EXPECT_EQ(p.variables[2].upper, 8);
  // A negative LO followed by UP 1 keeps both values; the order matters for the rule tested in the
  // next lines and in the next test.
  EXPECT_EQ(p.variables[1].lower, -1);
  // FR, then an UP below 0: the lower bound was given (as minus infinity) and stays so.
  EXPECT_FALSE(p.variables[0].hasLower);
  EXPECT_EQ(p.variables[0].upper, -3);
}

// An UP below 0 would contradict the lower bound of 0 that a variable has by default, so the
// reader drops that default, as for x. Once a lower bound was given it stays: y keeps 1 beside its
// upper bound of -2. Such crossing bounds are not refused while reading.
TEST(MpsReader, NegativeUpperBoundWithoutLowerBoundFreesTheLowerBound) {
  const char* text =
      "ROWS\n N z\nCOLUMNS\n x z 1\n y z 1\nBOUNDS\n UP B x -2\n LO B y 1\n"
      " UP B y -2\nENDATA\n";
  const TGeneralProblem p = ReadMpsText(text, "b.mps");
  EXPECT_FALSE(p.variables[0].hasLower);
  EXPECT_TRUE(p.variables[1].hasLower);
  EXPECT_EQ(p.variables[1].lower, 1);
}

// An input and the message expected for it. In the two tests named RefusalsNameLineColumnAndToken
// the text is a whole file; in the test of slips it is the part between a common head and the
// closing End.
struct TRefusal {
  const char* text;
  const char* message;
};

TEST(LpReader, RefusalsNameLineColumnAndToken) {
  const TRefusal cases[] = {
      {"Subject To\n c: x <= 1\nEnd\n",
       "f.lp, Zeile 1, Spalte 1: 'Minimize' oder 'Maximize' erwartet, gefunden: 'Subject'"},
      {"Minimize\n z: x\nSubject To\n c1: x + y 4\nEnd\n",
       "f.lp, Zeile 4, Spalte 12: '<=', '>=' oder '=' erwartet, gefunden: '4'"},
      {"Minimize\n z: x\nSubject To\n c1: x + <= 4\nEnd\n",
       "f.lp, Zeile 4, Spalte 10: Zahl oder Variablenname erwartet, gefunden: '<='"},
      {"Minimize\n z: x\nSubject To\n c1: x <=\nEnd\n",
       "f.lp, Zeile 5, Spalte 1: rechte Seite erwartet, gefunden: 'End'"},
      {"Minimize\n z: x\nSubject To\n c1: x <= 1\n c1: x >= 0\nEnd\n",
       "f.lp, Zeile 5, Spalte 6: Zeilenname 'c1' doppelt"},
      {"Minimize\n z: x\nSubject To\n c1: x <= 1.2.3\nEnd\n",
       "f.lp, Zeile 4, Spalte 11: ungültige Zahl '1.2.3'"},
      {"Minimize\n z: x\nSubject To\n c1: x <= 1\n",
       "f.lp, Zeile 5, Spalte 1: 'End' erwartet, gefunden: Dateiende"},
      {"Minimize\n z: x + [ x ^ 2 ]\nSubject To\nEnd\n",
       "f.lp, Zeile 2, Spalte 9: quadratische Terme werden nicht unterstützt"},
      {"Minimize\n z: x ^ 2\nEnd\n",
       "f.lp, Zeile 2, Spalte 7: quadratische Terme werden nicht unterstützt"},
      {"Minimize\n z: x\nSubject To\n c: x <= 5\nGeneral\n x\nEnd\n",
       "f.lp, Zeile 5: Abschnitt 'General' wird nicht unterstützt (ganzzahlige Variablen löst "
       "dieses Programm nicht)"},
      {"Minimize\n z: x\nSubject To\n c: x <= 5\nBinaries\n x\nEnd\n",
       "f.lp, Zeile 5: Abschnitt 'Binaries' wird nicht unterstützt (0-1-Variablen löst dieses "
       "Programm nicht)"},
      {"Minimize\n z: x\nSubject To\n c: x <= 5\nSOS\n s1: S1:: x:1\nEnd\n",
       "f.lp, Zeile 5: Abschnitt 'SOS' wird nicht unterstützt (SOS-Bedingungen löst dieses "
       "Programm nicht)"},
      {"Minimize\n z: x\nSubject To\n c: 1 <= x >= 5\nEnd\n",
       "f.lp, Zeile 4, Spalte 12: ein Bereich braucht zweimal '<=' oder zweimal '>=', gefunden: "
       "'>='"},
      {"Minimize\n z: x\nBounds\n x <= -inf\nEnd\n",
       "f.lp, Zeile 4, Spalte 4: ungültige unendliche Schranke"},
      {"Minimize\n z: x\nBounds\n x >= 1 y\nEnd\n",
       "f.lp, Zeile 4, Spalte 9: Zeilenende erwartet, gefunden: 'y'"},
      {"Minimize\n z: x\nBounds\n x fre\nEnd\n",
       "f.lp, Zeile 4, Spalte 4: '<=', '>=', '=' oder 'free' erwartet, gefunden: 'fre'"},
      {"Minimize\n z: x # 2\nEnd\n",
       "f.lp, Zeile 2, Spalte 7: '+', '-' oder ein Abschnitt ('Subject To') erwartet, gefunden: "
       "'#'"},
      {"Minimize\n z: x ; 2\nEnd\n",
       "f.lp, Zeile 2, Spalte 7: '+', '-' oder ein Abschnitt ('Subject To') erwartet, gefunden: "
       "';'"},
      {"Minimize\n z: x\nSubject To\n c: x <= 1e99999\nEnd\n",
       "f.lp, Zeile 4, Spalte 10: ungültige Zahl '1e99999'"},
      {"Minimize\n z: x\nSubject To\n c: x <= 1\nSubject To\nEnd\n",
       "f.lp, Zeile 5, Spalte 1: 'Subject To', 'Bounds' oder 'End' erwartet, gefunden: 'Subject'"},
      {"Minimize\n z: x \x01\nEnd\n", "f.lp, Zeile 2, Spalte 7: unerwartetes Zeichen '\x01'"},
  };
  for (const TRefusal& c : cases) {
    // The reader gets a full path while the messages begin with "f.lp": just the last component of
    // the path is shown.
    EXPECT_THROW_MSG(ReadLpText(c.text, "/some/folder/f.lp"), EGeneralReadError, c.message);
  }
}

TEST(MpsReader, RefusalsNameLineColumnAndToken) {
  // A missing field is reported one column past the line's last character: " x c" has four, so
  // column 5. A '$' where a name is due starts a comment even when glued to text, so "$c" leaves
  // the row name missing. The four fields of " R c 1 z" are taken as two pairs without a set name,
  // which makes R the unknown row. A file without an N row is refused when COLUMNS begins, not at
  // its end.
  const TRefusal cases[] = {
      {"ROWS\n N z\n X c\nCOLUMNS\nENDATA\n",
       "f.mps, Zeile 3, Spalte 2: Zeilentyp N, L, G oder E erwartet, gefunden: 'X'"},
      {"ROWS\n N z\n L c\nCOLUMNS\n x c\nENDATA\n",
       "f.mps, Zeile 5, Spalte 5: Zahl erwartet, gefunden: Zeilenende"},
      {"ROWS\n N z\n L c\nCOLUMNS\n x d 1\nENDATA\n",
       "f.mps, Zeile 5, Spalte 4: unbekannte Zeile 'd'"},
      {"ROWS\n N z\n L c\nCOLUMNS\n x c 1,5\nENDATA\n",
       "f.mps, Zeile 5, Spalte 6: ungültige Zahl '1,5': Dezimaltrennzeichen ist der Punkt"},
      {"ROWS\n N z\n L c\nCOLUMNS\n x c 1\nRHS\n R c ,5\nENDATA\n",
       "f.mps, Zeile 7, Spalte 6: ungültige Zahl ',5'"},
      {"ROWS\n N z\n L c\nCOLUMNS\n x c 1 $ d 2\n y $c 1\nENDATA\n",
       "f.mps, Zeile 6, Spalte 8: Zeilenname erwartet, gefunden: Zeilenende"},
      {"ROWS\n N z\n L c\nCOLUMNS\n x c 1\nRHS\n R c 1 z 2 3\nENDATA\n",
       "f.mps, Zeile 7, Spalte 12: Zeilenende erwartet, gefunden: '3'"},
      {"ROWS\n N z\n L c\nCOLUMNS\n x c 1\nRHS\n R c 1 z\nENDATA\n",
       "f.mps, Zeile 7, Spalte 2: unbekannte Zeile 'R'"},
      {"ROWS\n N z\n L c\nCOLUMNS\n x c 1\nBOUNDS\n UP B y 1\nENDATA\n",
       "f.mps, Zeile 7, Spalte 7: unbekannte Spalte 'y'"},
      {"ROWS\n N z\n L c\nCOLUMNS\n x c 1\nBOUNDS\n BV B x\nENDATA\n",
       "f.mps, Zeile 7: Schranke 'BV' im Abschnitt BOUNDS wird nicht unterstützt (ganzzahlige "
       "oder halbstetige Variablen löst dieses Programm nicht)"},
      {"ROWS\n N z\n L c\nCOLUMNS\n x c 1\nBOUNDS\n UI B x 3\nENDATA\n",
       "f.mps, Zeile 7: Schranke 'UI' im Abschnitt BOUNDS wird nicht unterstützt (ganzzahlige "
       "oder halbstetige Variablen löst dieses Programm nicht)"},
      {"ROWS\n N z\n L c\nCOLUMNS\n M1 'MARKER' 'INTORG'\n x c 1\nENDATA\n",
       "f.mps, Zeile 5: ganzzahlige Variablen ('MARKER' im Abschnitt COLUMNS) werden nicht "
       "unterstützt"},
      {"ROWS\n N z\n L c\nCOLUMNS\n x c 1\nQUADOBJ\n x x 1\nENDATA\n",
       "f.mps, Zeile 6: Abschnitt 'QUADOBJ' wird nicht unterstützt (quadratische Terme löst "
       "dieses Programm nicht)"},
      {"ROWS\n N z\n L c\nCOLUMNS\n x c 1\n",
       "f.mps, Zeile 6: 'ENDATA' erwartet, gefunden: Dateiende"},
      {"ROWS\n L c\nCOLUMNS\n x c 1\nENDATA\n",
       "f.mps, Zeile 3: keine Zielfunktion (Zeile vom Typ N) im Abschnitt ROWS"},
      {"COLUMNS\n x c 1\nENDATA\n",
       "f.mps, Zeile 1, Spalte 1: Abschnitt 'COLUMNS' an dieser Stelle unerwartet"},
      {"OBJSENSE\n    UP\nROWS\n",
       "f.mps, Zeile 2, Spalte 5: 'MAX' oder 'MIN' erwartet, gefunden: 'UP'"},
      {"ROWS\n N z\n L c\n L c\n", "f.mps, Zeile 4, Spalte 4: Zeilenname 'c' doppelt"},
      {"ROWS\n N z\nCOLUMNS\nFOO\n",
       "f.mps, Zeile 4, Spalte 1: Abschnitt erwartet (NAME, ROWS, COLUMNS, RHS, RANGES, BOUNDS, "
       "ENDATA), gefunden: 'FOO'"},
  };
  // The loop has no trace label, so a failure shows the message involved but not the input text;
  // the slips test below adds one.
  for (const TRefusal& c : cases) {
    EXPECT_THROW_MSG(ReadMpsText(c.text, "f.mps"), EGeneralReadError, c.message);
  }
}

// Slips that a German student makes in an LP file, each of which would otherwise read as a
// valid but different problem: every one is refused with its line, column and what is wrong.
TEST(LpReader, SlipsThatWouldChangeTheProblemAreRefused) {
  const std::string head = "Maximize\n z: 3 x + 2 y\nSubject To\n";
  const TRefusal cases[] = {
      // The decimal comma: "2,5" would be 2 times a variable ",5".
      {" c1: x + y >= 2,5\n",
       "f.lp, Zeile 4, Spalte 15: Komma in der Zahl '2,5': Dezimaltrennzeichen ist der Punkt"},
      {" c1: 1,5 x + y <= 4\n",
       "f.lp, Zeile 4, Spalte 6: Komma in der Zahl '1,5': Dezimaltrennzeichen ist der Punkt"},
      {" c1: x + y <= 4,5x\n",
       "f.lp, Zeile 4, Spalte 15: Komma in der Zahl '4,5x': Dezimaltrennzeichen ist der Punkt"},
      {" c1: x + y >= 2 ,5\n",
       "f.lp, Zeile 4, Spalte 17: Variable ',5' auf der rechten Seite; dort steht nur eine Zahl "
       "(Dezimaltrennzeichen ist der Punkt)"},
      // A variable on the right-hand side.
      {" c1: x >= 2 y\n",
       "f.lp, Zeile 4, Spalte 13: Variable 'y' auf der rechten Seite; dort steht nur eine Zahl"},
      {" c1: 7 >= x\n",
       "f.lp, Zeile 4, Spalte 11: Variable 'x' auf der rechten Seite; dort steht nur eine Zahl"},
      {" c1: x + y <= 4 - y\n",
       "f.lp, Zeile 4, Spalte 19: Variable 'y' auf der rechten Seite; dort steht nur eine Zahl"},
      // A number glued to a name where the "e" may be the exponent, or to no letter.
      {" c1: 2e1x + y <= 4\n",
       "f.lp, Zeile 4, Spalte 6: mehrdeutig: '2e1x' (Exponent oder Variable?); Leerzeichen "
       "zwischen Zahl und Variable setzen"},
      {" c1: 2e + y <= 4\n",
       "f.lp, Zeile 4, Spalte 6: mehrdeutig: '2e' (Exponent oder Variable?); Leerzeichen "
       "zwischen Zahl und Variable setzen"},
      {" c1: x + y <= 4;\n", "f.lp, Zeile 4, Spalte 15: Zahl '4' direkt gefolgt von ';'"},
      {" c1: x + 3y; <= 4\n",
       "f.lp, Zeile 4, Spalte 11: Semikolon am Ende des Namens 'y;' (im LP-Format endet eine "
       "Zeile ohne ';')"},
      // Signs: two in a row, one alone at the end of a right-hand side's line.
      {" c1: x + - y <= 4\n",
       "f.lp, Zeile 4, Spalte 10: Zahl oder Variablenname erwartet, gefunden: '-'"},
      {" c1: x - - y <= 4\n",
       "f.lp, Zeile 4, Spalte 10: Zahl oder Variablenname erwartet, gefunden: '-'"},
      {" c1: x + y <= 4 -\n 3 x + y <= 2\n",
       "f.lp, Zeile 4, Spalte 17: Vorzeichen '-' ohne Zahl am Zeilenende"},
      {" c1: x + y <= -\n 4\n", "f.lp, Zeile 4, Spalte 15: Vorzeichen '-' ohne Zahl am Zeilenende"},
      // A missing operator, a '*' with nothing to multiply.
      {" c1: 3 x 2 y <= 4\n",
       "f.lp, Zeile 4, Spalte 10: '<=', '>=' oder '=' erwartet, gefunden: '2'"},
      {" c1: x + y <= 4 5\n", "f.lp, Zeile 4, Spalte 17: Zeilenende erwartet, gefunden: '5'"},
      {" c1: x + y <= 2 *\n", "f.lp, Zeile 5, Spalte 1: Variablenname erwartet, gefunden: 'End'"},
      {" c1: x + y == 4\n", "f.lp, Zeile 4, Spalte 13: rechte Seite erwartet, gefunden: '='"},
      {"Bounds\n x <= 2,5\n",
       "f.lp, Zeile 5, Spalte 7: Komma in der Zahl '2,5': Dezimaltrennzeichen ist der Punkt"},
      {"Bounds\n x >= - -1\n", "f.lp, Zeile 5, Spalte 7: Zahl erwartet, gefunden: '-'"},
  };
  for (const TRefusal& c : cases) {
    // The messages of several cases differ in little but the column, so the trace names the text
    // that failed.
    SCOPED_TRACE(c.text);
    // The added End closes the file properly, so that the slip, and not a missing End, is what the
    // reader meets first.
    EXPECT_THROW_MSG(ReadLpText(head + c.text + "End\n", "f.lp"), EGeneralReadError, c.message);
  }
  // What stays as it was: a coefficient glued to its variable, constants on the left, a range.
  const TGeneralProblem p = ReadLpText(
      head + " c1: 2x + 3.5y + 1 <= 4\n c2: -1 <= x - y <= 1.5e0\n c3: x + y >= -2\nEnd\n", "f.lp");
  ASSERT_EQ(p.rows.size(), 3u);
  EXPECT_EQ(p.rows[0].terms[0].second, 2);
  EXPECT_EQ(p.rows[0].terms[1].second, Q("7/2"));
  // A constant on the left moves to the right-hand side: 2x + 3.5y + 1 <= 4 is stored with the
  // upper side 4 - 1 = 3.
  EXPECT_EQ(p.rows[0].upper, 3);
  EXPECT_EQ(p.rows[1].kind, TRowKind::Range);
  // "1.5e0" is not ambiguous, because digits follow the e and no letter follows them.
  EXPECT_EQ(p.rows[1].upper, Q("3/2"));
  EXPECT_EQ(p.rows[2].lower, -2);
}

// What glpsol writes (GLPK 5.0, "glpsol --cpxlp e.lp --wfreemps e.mps" and "--wmps"): an empty
// column as "z r0 0 $ empty column", the rest of the line after a '$' in field 5 a comment.
TEST(MpsReader, ReadsWhatGlpsolWrites) {
  // The free and the aligned text describe the same problem, and one loop checks both, so a change
  // to one has to be made in the other as well.
  const char* const freeMps = R"(* Problem:
* Class:      LP
* Rows:       2
* Columns:    3
* Non-zeros:  4
* Format:     Free MPS
*
NAME
ROWS
 N R0000000
 L r0
 L r1
COLUMNS
 x R0000000 3 r0 1
 x r1 1
 y R0000000 2 r0 1
 y r1 3
 z r0 0 $ empty column
RHS
 RHS1 r0 4 r1 6
BOUNDS
 UP BND1 x 3
ENDATA
)";
  const char* const fixedMps = R"(* Format:     Fixed MPS
NAME
ROWS
 N  R0000000
 L  r0
 L  r1
COLUMNS
    x         R0000000             3   r0                   1
    x         r1                   1
    y         R0000000             2   r0                   1
    y         r1                   3
    z         r0                   0   $ empty column
RHS
    RHS1      r0                   4   r1                   6
BOUNDS
 UP BND1      x                    3
ENDATA
)";
  for (const char* text : {freeMps, fixedMps}) {
    const TGeneralProblem p = ReadMpsText(text, "e.mps");
    // z has no entry except the 0 in r0. That line still has to create the variable, or the
    // problem would lose a column.
    ASSERT_EQ(p.variables.size(), 3u);
    EXPECT_EQ(p.variables[2].name, "z");
    EXPECT_EQ(p.variables[2].cost, 0);
    // The first N row, R0000000, is the objective and is not counted here.
    ASSERT_EQ(p.rows.size(), 2u);
    EXPECT_EQ(p.rows[0].terms.size(), 2u);  // x and y; z's 0 adds no term
    EXPECT_EQ(p.rows[1].upper, 6);
    EXPECT_EQ(p.variables[0].upper, 3);
  }
  // A '$' in field 3 or 5 of ROWS, COLUMNS, RHS and BOUNDS lines: the same rule.
  const TGeneralProblem p = ReadMpsText(
      "ROWS\n N z\n L c $ limit\nCOLUMNS\n y c 2 $ z 1\nRHS\n R c 4 $ z 9\n"
      "BOUNDS\n UP B y 1 $ bound\nENDATA\n",
      "d.mps");
  ASSERT_EQ(p.variables.size(), 1u);
  // Had the text after '$' been read, "z 1" would have given y a cost of 1.
  EXPECT_EQ(p.variables[0].cost, 0);
  EXPECT_EQ(p.variables[0].upper, 1);
  EXPECT_EQ(p.rows[0].upper, 4);
  // Likewise "z 9" in RHS would have made the constant -9.
  EXPECT_EQ(p.objectiveConstant, 0);
}

// The last value is far longer than a double's precision, so a detour through floating point would
// show up as a wrong result. A missing digit on one side of the point is allowed, as in ".5" and
// "5.", and so are leading zeros and a plus sign.
TEST(GeneralReaders, NumbersAreTheExactValuesOfTheirText) {
  const struct {
    const char* text;
    const char* value;
  } cases[] = {
      {"0.1", "1/10"}, {"-2.5e-3", "-1/400"},
      {"1e3", "1000"}, {".5", "1/2"},
      {"5.", "5"},     {"+007", "7"},
      {"1E+2", "100"}, {"123456789012345678901234567890.5", "246913578024691357802469135781/2"}};
  for (const auto& c : cases) {
    // A fresh value for every case keeps an earlier result from passing for the present one.
    mpq_class value;
    EXPECT_TRUE(ParseDecimal(c.text, value)) << c.text;
    EXPECT_EQ(value, Q(c.value)) << c.text;
  }
  // At least one digit is needed before the exponent, and one after the e. "1e10001" is well
  // formed but refused for its size, which bounds the number of digits that a short text can ask
  // for.
  for (const char* bad : {"", ".", "e3", "1e", "1e+", "--1", "1.2.3", "0x10", "1e10001"}) {
    mpq_class value;
    // What value holds after a refusal is not checked, so callers should go by the returned flag
    // alone.
    EXPECT_FALSE(ParseDecimal(bad, value)) << bad;
  }
}

}  // namespace
