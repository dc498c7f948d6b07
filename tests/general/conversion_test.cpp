// The conversion into the standard form: its steps, the standard-form problem file (which the
// tool's own reader takes back unchanged) and the refusal of a converted problem too large.

#include <gtest/gtest.h>

#include "general/lp_reader.h"
#include "general/problem_text.h"
#include "general/standard_form.h"
#include "io/problem_file.h"
#include "tests/support/test_support.h"

namespace {

// Every kind of conversion at once.
const char* const Mixed = R"(Maximize
 profit: 2 a - b + 0.5 c + d + e + 7
Subject To
 cap: a + b + c <= 10
 need: a - d >= -2.5
 bal: b + e = 1
 band: 1 <= c + d <= 4
Bounds
 1 <= a <= 6
 b free
 -inf <= c <= 3
 d = 2
End
)";

TEST(Conversion, RecordsEveryStepAndWritesTheStandardForm) {
  const TGeneralProblem p = ReadLpText(Mixed, "mixed.lp");
  const TStandardForm form = ConvertToStandardForm(p);
  EXPECT_TRUE(SameText(R"(Umformung in die Standardform Ax=b, c*x->min, x >= 0:
  Schritt 1: Maximierung: Zielfunktion mit -1 multipliziert
  Schritt 2: Konstante der Zielfunktion beiseitegelegt
  Schritt 3: feste Variablen durch ihren Wert ersetzt: d (-1 Spalte)
  Schritt 4: untere Schranken auf 0 verschoben (x = l + x'): a
  Schritt 5: Variablen nur mit oberer Schranke ersetzt (x = u - x'): c
  Schritt 6: freie Variablen geteilt (x = x+ - x-): b (+1 Spalte)
  Schritt 7: obere Schranken als Zeilen mit Schlupfvariable (x' + u = obere - untere Schranke): a (+1 Zeile, +1 Spalte)
  Schritt 8: Schlupfvariablen für <=-Zeilen: cap (+1 Spalte)
  Schritt 9: Überschussvariablen für >=-Zeilen: need (+1 Spalte)
  Schritt 10: Bereiche als Zeile mit beschränkter Schlupfvariable (Zeile + s = h, s + t = h - g): band (+1 Zeile, +2 Spalten)
Spalten der Standardform:
  x1 = x'(a)
  x2 = x+(b)
  x3 = x-(b)
  x4 = x'(c)
  x5 = x'(e)
  x6 = s(cap)
  x7 = s(need)
  x8 = s(band)
  x9 = t(band)
  x10 = u(a)
Gleichungen der Standardform:
  1: Zeile cap
  2: Zeile need
  3: Zeile bal
  4: Zeile band
  5: Bereich der Zeile band
  6: obere Schranke von a
Variablen wie geschrieben:
  a = 1 + x1
  b = x2 - x3
  c = 3 - x4
  d = 2
  e = x5
Zielfunktion wie geschrieben = -(c*x - 12.5)
)",
                       ConversionMapText(p, form)));
  // cap: a + b + c <= 10 with a = 1 + x1, b = x2 - x3, c = 3 - x4: x1 + x2 - x3 - x4 + s = 6.
  // The costs are those of -profit = -2a + b - 0.5c - d - e - 7; its constant with the shifts'
  // share: -7 - 2*1 - 0.5*3 - 1*2 = -12.5.
  EXPECT_TRUE(SameText(R"(6 10
1 1 -1 -1 0 1 0 0 0 0 6   Zeile cap
1 0 0 0 0 0 -1 0 0 0 -1.5   Zeile need
0 1 -1 0 1 0 0 0 0 0 1   Zeile bal
0 0 0 -1 0 0 0 1 0 0 -1   Zeile band
0 0 0 0 0 0 0 1 1 0 3   Bereich der Zeile band
1 0 0 0 0 0 0 0 0 1 5   obere Schranke von a
-2 1 -1 0.5 -1 0 0 0 0 0
)",
                       StandardProblemText(p, form)));
  EXPECT_EQ(form.constant, mpq_class(-25, 2));
}

// The standard-form file is a problem file of the tool's own format that reads back as the
// converted numbers.
TEST(Conversion, StandardFormFileReadsBackInTheToolsOwnFormat) {
  const TGeneralProblem p = ReadLpText(Mixed, "mixed.lp");
  const TStandardForm form = ConvertToStandardForm(p);
  const TTempDir folder;
  const std::string path = folder.File("mixed.txt");
  WriteBytes(path, StandardProblemText(p, form));
  TCount m = 0;
  TCount n = 0;
  TMatrix A{};
  TRowVector b{};
  TColVector c{};
  ReadProblemFile(path, m, n, A, b, c);
  ASSERT_EQ(m, 6);
  ASSERT_EQ(n, 10);
  EXPECT_EQ(b(2), -1.5L);
  EXPECT_EQ(A(1, 4), -1.0L);
  EXPECT_EQ(c(4), 0.5L);
}

TEST(Conversion, RefusesAConvertedProblemTooLargeNamingWhatEachStepAdded) {
  // 30 rows with both limits and 30 variables with both bounds: 30 + 30 + 30 equations.
  std::string text = "Minimize\n z: x1\nSubject To\n";
  for (int i = 1; i <= 30; ++i) {
    text += " r" + std::to_string(i) + ": 0 <= x" + std::to_string(i) + " + x1 <= 5\n";
  }
  text += "Bounds\n";
  for (int j = 1; j <= 30; ++j) text += " 0 <= x" + std::to_string(j) + " <= 9\n";
  text += "End\n";
  const TGeneralProblem p = ReadLpText(text, "big.lp");
  EXPECT_THROW_MSG(ConvertToStandardForm(p), EConvertedCapacityError,
                   "Das umgeformte Problem ist zu groß: 90 Gleichungen, 120 Variablen, zusammen "
                   "210 (erlaubt: höchstens 50 Gleichungen, 100 Variablen, zusammen 100). Wie "
                   "geschrieben: 30 Zeilen, 30 Variablen; obere Schranken als Zeilen mit "
                   "Schlupfvariable (x' + u = obere - untere Schranke): +30 Zeilen, +30 Spalten; "
                   "Bereiche als Zeile "
                   "mit beschränkter Schlupfvariable (Zeile + s = h, s + t = h - g): +30 Zeilen, "
                   "+60 Spalten.");
}

}  // namespace

namespace {

// A number whose exact text exceeds the 64 characters of the tool's reader is written to 30
// significant digits, so that the reader still takes it as one number.
TEST(Conversion, LongNumbersStayOneTokenOfTheToolsReader) {
  const TGeneralProblem p = ReadLpText(
      "Minimize\n z: 0.1234567890123456789012345678901234567890123 x\nSubject To\n"
      " c: 12345678901234567890123456789012345678901234567890123456789012345 x >= "
      "-1e-70\nEnd\n",
      "long.lp");
  const TStandardForm form = ConvertToStandardForm(p);
  EXPECT_TRUE(
      SameText("1 2\n1.23456789012345678901234567890E64 -1 -1.00000000000000000000000000000E-70"
               "   Zeile c\n0.1234567890123456789012345678901234567890123 0\n",
               StandardProblemText(p, form)));
}

}  // namespace
