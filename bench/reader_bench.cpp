// The problem file's reader: a whole 50 x 50 file of the numbers people write (small integers,
// short decimals), and of long decimals, and the tokeniser alone on a table of tokens.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "io/problem_file.h"
#include "platform/number_token.h"
#include "tests/support/test_files.h"

namespace {

// "50 50", then 50 rows of 50 coefficients and b, then 50 costs, each number made by `number`.
template <typename TNumber>
std::string ProblemText(TNumber number) {
  std::string text = "50 50\n";
  for (int i = 0; i < 50; ++i) {
    // The row loop runs to j = 50 inclusive: the 51st number is b, and it ends the line.
    for (int j = 0; j <= 50; ++j) text += number() + (j < 50 ? " " : "\n");
  }
  for (int j = 0; j < 50; ++j) text += number() + (j < 49 ? " " : "\n");
  return text;
}

// The file is written once, before the timed loop, so an iteration measures reading and parsing
// but not building the text. The outputs are declared outside too and are reused by every read.
void ReadFile(benchmark::State& state, const std::string& text) {
  const TTempDir dir("simplex-bench");
  const std::string path = dir.File("p.txt");
  WriteBytes(path, text);
  TCount m = 0;
  TCount n = 0;
  TMatrix A;
  TRowVector b;
  TColVector c;
  for (auto _ : state) {
    ReadProblemFile(path, m, n, A, b, c, nullptr);
    benchmark::DoNotOptimize(A);
  }
  // 50 rows of 51 numbers and 50 costs make 2600 items per read; the two sizes in the header are
  // not counted.
  state.SetItemsProcessed(state.iterations() * (50 * 51 + 50));
}

void BM_ReadProblemFileSmallNumbers(benchmark::State& state) {
  // The fixed seed gives the same file on each run, which keeps timings comparable.
  std::mt19937 gen(1);
  std::uniform_int_distribution<int> digit(-9, 9);
  std::uniform_int_distribution<int> kind(0, 3);
  ReadFile(state, ProblemText([&] {
             const int d = digit(gen);
             // About one number in four gets a fraction: d = -3 gives "-3.5" or "-3".
             return kind(gen) == 0 ? std::to_string(d) + ".5" : std::to_string(d);
           }));
}
BENCHMARK(BM_ReadProblemFileSmallNumbers);

void BM_ReadProblemFileLongDecimals(benchmark::State& state) {
  std::mt19937 gen(2);
  std::uniform_int_distribution<int> digit(0, 9);
  ReadFile(state, ProblemText([&] {
             std::string token = "-0.";
             // 24 random digits are more than a long double can hold, so these tokens cannot be
             // read exactly into one.
             for (int k = 0; k < 24; ++k) token += static_cast<char>('0' + digit(gen));
             return token + "e-3";
           }));
}
BENCHMARK(BM_ReadProblemFileLongDecimals);

void BM_ParseRealToken(benchmark::State& state) {
  const std::vector<std::string_view> tokens = {
      "0", "-3", "7", "1.06", "-0.5", "12345", "2.5e3", "1E-7", ".25", "+8", "1234567890.125"};
  TRealDigits real;
  for (auto _ : state) {
    for (const std::string_view token : tokens) {
      benchmark::DoNotOptimize(ParseRealToken(token, real));
      benchmark::DoNotOptimize(real);
    }
  }
  // One iteration parses the whole table, 11 tokens, so the rate is per token.
  state.SetItemsProcessed(state.iterations() * static_cast<long>(tokens.size()));
}
BENCHMARK(BM_ParseRealToken);

}  // namespace
