// One LP file end to end through the library's two calls around a press of Start: converted to
// a problem file of the tool's own format, run by the Start command, and answered in the terms
// as written (float and exact).

#include "general/general_run.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "tests/crosscheck/our_run.h"
#include "tests/support/test_support.h"

namespace {

std::string Short(long double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6Lg", value);
  return text;
}

const char* const ProductMix = R"(Maximize
 profit: 3 x + 5 y + 4
Subject To
 plant1: x <= 4
 plant2: 2 y <= 12
 plant3: 3 x + 2 y <= 18
End
)";

TEST(GeneralRun, ConvertRunAndAnswerInTheTermsAsWritten) {
  const TTempDir folder;
  const std::string path = folder.File("mix.lp");
  WriteBytes(path, ProductMix);
  const TGeneralConversion conversion = ConvertGeneralFile(path, TProblemFormat::Lp);
  ASSERT_EQ(conversion.errorText, "");
  ASSERT_FALSE(conversion.sectionLines.empty());
  EXPECT_EQ(conversion.sectionLines[0], "Problem wie geschrieben:");
  const std::string standard = folder.File("mix.lp.txt");
  WriteBytes(standard, conversion.standardText);
  const TOurRun ours = RunOurs(standard, 5);
  ASSERT_TRUE(ours.completed) << ours.error;
  ASSERT_EQ(ours.outcome, TOutcome::Optimum);

  // The optimum is not degenerate: its basic columns are those above 0 (x, y, s(plant1)), in
  // the order of their equations.
  TGeneralFloatRun run;
  run.columns = ours.x;
  run.basis = {3, 2, 1};
  const TGeneralAnswer answer = AnswerGeneralFile(path, TProblemFormat::Lp, run, true, Short);
  EXPECT_EQ(answer.errorText, "");
  EXPECT_EQ(answer.lines,
            (std::vector<std::string>{"Lösung des Problems wie geschrieben:",
                                      "Zielfunktion profit (Maximum): 40", "Variablen:", "  x = 2",
                                      "  y = 6", "Zeilen (Aktivität, Dualwert):", "  plant1: 2  0",
                                      "  plant2: 12  1.5", "  plant3: 18  1"}));
  EXPECT_EQ(answer.exactError, "");
  EXPECT_EQ(answer.exactObjective.text, "40");
  ASSERT_EQ(answer.exactDuals.size(), 3u);
  EXPECT_EQ(answer.exactDuals[1].text, "3/2");

  // A refusal of the reader comes back as the conversion's text.
  WriteBytes(path, "Maximize\n profit: 3 x\nSubject To\n c: x <= 4 5\nEnd\n");
  EXPECT_EQ(ConvertGeneralFile(path, TProblemFormat::Lp).errorText,
            "mix.lp, Zeile 4, Spalte 12: Zeilenende erwartet, gefunden: '5'");
}

}  // namespace
