// The manual pages and the help document what the programs offer: every option of simplex-batch
// stands in its --help and in both manual pages, every field that its JSON objects hold in both
// manual pages, the window's context menu in both pages of the window; and the English pages
// read under LANG=C (a terminal of ASCII alone) without lost letters.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/ui/batch_runner.h"

namespace {

using TJson = nlohmann::ordered_json;

std::string Page(const std::string& name) {
  return ReadBytes(std::string(SIMPLEX_SOURCE_DIR) + "/packaging/" + name);
}

// The manual pages of simplex-batch, German and English.
const char* const BatchPages[] = {"simplex-batch.1.in", "simplex-batch.en.1.in"};
const char* const WindowPages[] = {"simplex.1.in", "simplex.en.1.in"};

// Whether `word` stands in `text` as a word of its own (no letter, digit or '_' around it).
bool HasWord(const std::string& text, const std::string& word) {
  const auto inWord = [](char ch) {
    return std::isalnum(static_cast<unsigned char>(ch)) != 0 || ch == '_';
  };
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    const bool before = at > 0 && inWord(text[at - 1]);
    const bool after = at + word.size() < text.size() && inWord(text[at + word.size()]);
    if (!before && !after) return true;
  }
  return false;
}

// The keys of `object` and, under the fields that hold objects, of those, once each.
void CollectKeys(const TJson& object, std::set<std::string>& keys) {
  for (const auto& [key, value] : object.items()) {
    keys.insert(key);
    // The sensitivity analysis as written is keyed by the names in the file.
    if (value.is_object() && (key == "costs" || key == "rhs")) {
      for (const TJson& item : value) CollectKeys(item, keys);
      continue;
    }
    if (value.is_object() && key != "variables" && key != "rows" && key != "duals" &&
        key != "farkas" && key != "point" && key != "ray") {
      CollectKeys(value, keys);
    }
    if (value.is_array() && !value.empty() && value.front().is_object()) {
      for (const TJson& item : value) CollectKeys(item, keys);
    }
  }
}

}  // namespace

TEST(ManualPagesTest, EveryOptionInTheHelpAndBothPages) {
  const TTempDir dir;
  const TBatchResult help = RunBatch(dir, {"--help"});
  ASSERT_EQ(help.exitCode, 0);
  for (const std::string option : {"--json", "--exact", "--ranging", "--report", "--log-dir",
                                   "--format", "--convert", "--map", "--help", "--version"}) {
    SCOPED_TRACE(option);
    EXPECT_NE(help.out.find(option), std::string::npos);
    for (const char* page : BatchPages) {
      EXPECT_NE(Page(page).find(ReplaceAll(option, "-", "\\-")), std::string::npos) << page;
    }
  }
  for (const char* page : WindowPages) {
    for (const char* entry : {"Bericht im Browser öffnen", "Protokoll öffnen"}) {
      EXPECT_NE(Page(page).find(entry), std::string::npos) << page << ": " << entry;
    }
  }
}

// The fields are those the program writes: an optimum with its exact answer and sensitivity
// analysis, an empty region, an LP file, a malformed number, a file that ends early, a missing
// file.
TEST(ManualPagesTest, EveryJsonFieldInBothPages) {
  const TTempDir dir;
  WriteBytes(dir.File("example.txt"), ReadGolden("example.txt"));
  WriteBytes(dir.File("product_mix.lp"), ReadGolden("product_mix.lp"));
  WriteBytes(dir.File("empty.txt"), "1 1\n1 -1\n1\n");
  WriteBytes(dir.File("comma.txt"), "1 1\n1,5 1\n1\n");
  WriteBytes(dir.File("short.txt"), "2 3\n1 2 0 4\n");
  const TBatchResult result = RunBatch(dir, {"--json", "--exact", "example.txt", "product_mix.lp",
                                             "empty.txt", "comma.txt", "short.txt", "missing.txt"});
  std::set<std::string> keys;
  std::istringstream lines(result.out);
  int objects = 0;
  for (std::string line; std::getline(lines, line); ++objects) {
    CollectKeys(TJson::parse(line), keys);
  }
  ASSERT_EQ(objects, 6) << result.out << result.err;
  for (const char* expected :
       {"decided_by", "ranging", "original", "token", "warnings", "dual_down"}) {
    EXPECT_EQ(keys.count(expected), 1u) << expected;
  }
  for (const std::string& key : keys) {
    for (const char* page : BatchPages) {
      EXPECT_TRUE(HasWord(Page(page), key)) << page << ": " << key;
    }
  }
}

// Under LANG=C man writes ASCII alone: each German letter of the English pages is spelt out
// (ü as ue) rather than dropped, so every word that holds one stands there spelt out.
TEST(ManualPagesTest, EnglishPagesKeepEveryLetterUnderTheCLocale) {
  const TTempDir dir;
  for (const char* page : {"simplex-batch.en.1.in", "simplex.en.1.in"}) {
    SCOPED_TRACE(page);
    const std::string source = std::string(SIMPLEX_SOURCE_DIR) + "/packaging/" + page;
    const std::string shown = dir.File("shown.txt");
    const std::string command = "env -i PATH=\"$PATH\" LANG=C MANWIDTH=80 man -l '" + source +
                                "' > '" + shown + "' 2> '" + dir.File("warnings.txt") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadBytes(dir.File("warnings.txt"));
    const std::string text = ReadBytes(shown);
    ASSERT_GT(text.size(), 1000u);
    for (const char ch : text) {
      ASSERT_LT(static_cast<unsigned char>(ch), 0x80) << "not ASCII";
    }
    EXPECT_EQ(ReadBytes(dir.File("warnings.txt")), "");
    // The words of the source that hold a letter beyond ASCII.
    const std::string words = Page(page);
    int spelt = 0;
    std::size_t k = 0;
    while (k < words.size()) {
      std::size_t end = k;
      bool german = false;
      while (end < words.size() && (std::isalpha(static_cast<unsigned char>(words[end])) != 0 ||
                                    static_cast<unsigned char>(words[end]) >= 0x80)) {
        german = german || static_cast<unsigned char>(words[end]) >= 0x80;
        ++end;
      }
      if (german) {
        std::string word = words.substr(k, end - k);
        for (const auto& [letter, spelling] :
             {std::pair{"ä", "ae"}, std::pair{"ö", "oe"}, std::pair{"ü", "ue"},
              std::pair{"Ä", "Ae"}, std::pair{"Ö", "Oe"}, std::pair{"Ü", "Ue"},
              std::pair{"ß", "ss"}}) {
          word = ReplaceAll(word, letter, spelling);
        }
        EXPECT_NE(text.find(word), std::string::npos) << word;
        ++spelt;
      }
      k = end == k ? k + 1 : end;
    }
    EXPECT_GT(spelt, 0);
  }
}
