// A press of Start on LP and MPS files: the run log begins with the conversion, continues
// byte for byte as the run of the standard-form problem file of the tool's own format, and ends
// with the answer in the terms as written, which the panel shows after its result too. A file
// of the tool's own format runs exactly as without the conversion; a refused file ends the press
// before the run log.

#include "run/general_press.h"

#include <gtest/gtest.h>

#include "general/problem_text.h"
#include "general/read_error.h"
#include "run/headless_window.h"
#include "tests/support/test_support.h"

namespace {

struct TPress {
  std::vector<std::string> panel;
  std::string log;
};

TPress Press(const std::string& path, IPressConversion* conversion) {
  TFixedChooser chooser(path);
  TLinePanel panel;
  TFocusCounter focus;
  RunStartCommand(chooser, panel, focus, nullptr, nullptr, conversion);
  return {panel.lines, ReadBytes(path + ".out")};
}

const char* const Mix = R"(Maximize
 profit: 3 x + 5 y + 4
Subject To
 plant1: x <= 4
 plant2: 2 y <= 12
 plant3: 3 x + 2 y <= 18
End
)";

TEST(GeneralPress, LpFileRunsAsItsStandardFormBetweenConversionAndAnswer) {
  const TTempDir folder;
  const std::string lp = folder.File("mix.lp");
  WriteBytes(lp, Mix);
  TGeneralPress press;
  const TPress converted = Press(lp, &press);
  ASSERT_TRUE(press.Converted());

  // The same problem as a file of the tool's own format, run without conversion.
  const std::string own = folder.File("mix.txt");
  WriteBytes(own, StandardProblemText(press.Problem(), press.Form()));
  const TPress plain = Press(own, nullptr);

  const std::string first = "Umformung der Datei mix.lp (LP-Format) in die Standardform\r\n";
  ASSERT_EQ(converted.log.rfind(first, 0), 0u);
  const std::size_t start = converted.log.find("Startdaten fuer das Simplex-Verfahren:");
  ASSERT_NE(start, std::string::npos);
  EXPECT_EQ(converted.log.substr(start, plain.log.size()), plain.log);
  const std::string epilogue =
      "\r\nL\xF6sung des Problems wie geschrieben:\r\n"
      "Zielfunktion profit (Maximum): 40\r\nVariablen:\r\n  x = 2\r\n  y = 6\r\n"
      "Zeilen (Aktivit\xE4t, Dualwert):\r\n  plant1: 2  0\r\n  plant2: 12  1.5\r\n"
      "  plant3: 18  1\r\n";
  EXPECT_EQ(converted.log.substr(start + plain.log.size()), epilogue);
  const std::string prologue = converted.log.substr(0, start);
  for (const char* part :
       {"Maximiere profit = 3 x + 5 y + 4\r\n", "  plant3: 3 x + 2 y <= 18\r\n",
        "Schritt 1: Maximierung: Zielfunktion mit -1 multipliziert\r\n", "  x4 = s(plant2)\r\n",
        "Zielfunktion wie geschrieben = -(c*x - 4)\r\n"}) {
    EXPECT_NE(prologue.find(part), std::string::npos) << part;
  }

  std::vector<std::string> expected = plain.panel;
  for (std::string& line : expected) line = ReplaceAll(line, own + ".out", lp + ".out");
  for (const char* line :
       {"", "Lösung des Problems wie geschrieben:", "Zielfunktion profit (Maximum): 40",
        "Variablen:", "  x = 2", "  y = 6", "Zeilen (Aktivität, Dualwert):", "  plant1: 2  0",
        "  plant2: 12  1.5", "  plant3: 18  1"}) {
    expected.emplace_back(line);
  }
  EXPECT_EQ(converted.panel, expected);
}

TEST(GeneralPress, MpsFileWithAnEmptyRegionAndAForcedFormat) {
  const TTempDir folder;
  const std::string mps = folder.File("empty.data");
  WriteBytes(mps,
             "ROWS\n N z\n L c1\n G c2\nCOLUMNS\n x z 1 c1 1\n x c2 1\nRHS\n R c1 1 c2 3\n"
             "ENDATA\n");
  TGeneralPress press(TProblemFormat::Mps);
  const TPress converted = Press(mps, &press);
  ASSERT_GE(converted.panel.size(), 4u);
  EXPECT_EQ(converted.panel[converted.panel.size() - 4], "Zulaessiger Bereich ist leer !");
  EXPECT_EQ(converted.panel.back(), "Der zulässige Bereich des Problems wie geschrieben ist leer.");
}

TEST(GeneralPress, OwnFormatRunsExactlyAsWithoutConversion) {
  const TTempDir folder;
  const std::string own = folder.File("example.txt");
  WriteBytes(own, ReadGolden("example.txt"));
  TGeneralPress press;
  const TPress through = Press(own, &press);
  const TPress plain = Press(own, nullptr);
  EXPECT_FALSE(press.Converted());
  EXPECT_EQ(through.panel, plain.panel);
  EXPECT_EQ(through.log, plain.log);
}

TEST(GeneralPress, RefusedFileEndsThePressBeforeTheRunLog) {
  const TTempDir folder;
  const std::string lp = folder.File("bad.lp");
  WriteBytes(lp, "Minimize\n z: x\nSubject To\n c: x >=\nEnd\n");
  TFixedChooser chooser(lp);
  TLinePanel panel;
  panel.lines = {"earlier"};
  TFocusCounter focus;
  TGeneralPress press;
  EXPECT_THROW_MSG(RunStartCommand(chooser, panel, focus, nullptr, nullptr, &press),
                   EGeneralReadError,
                   "bad.lp, Zeile 5, Spalte 1: rechte Seite erwartet, gefunden: 'End'");
  EXPECT_EQ(panel.lines, std::vector<std::string>{"earlier"});
  EXPECT_FALSE(FileExists(lp + ".out"));
  EXPECT_EQ(focus.calls, 0);
}

}  // namespace
