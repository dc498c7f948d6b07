/*
 * Turns the text log of a simplex run into data that the report can use. ReadRunLog loads the text
 * if the file is recent enough, and ParseRunLog goes through it line by line and collects the
 * iterations of both phases, with phase 1's remarks kept as text. ExactPathSteps then reduces that
 * path to phase, basis and entering column per iteration, using EnteringColumn where the log names
 * no exchange.
 */
#include "report/run_log.h"

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

namespace {

// The most tableaux asked for: beyond it the run has cycled or is long, and the report shows
// the iterations without them.
constexpr std::size_t MostTableaux = 100;

bool StartsWith(std::string_view line, std::string_view prefix) {
  // substr clamps to the line's length, so a line shorter than the prefix compares unequal instead
  // of throwing.
  return line.substr(0, prefix.size()) == prefix;
}

std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  std::istringstream stream{std::string(text)};
  for (std::string word; stream >> word;) words.push_back(word);
  return words;
}

// Appends rather than replaces, so a table spread over several "Nr. :" lines adds up to one list.
// A word that is no number becomes 0.
void AddColumns(std::vector<int>& columns, std::string_view text) {
  for (const std::string& word : Words(text)) columns.push_back(std::atoi(word.c_str()));
}

void AddTexts(std::vector<std::string>& texts, std::string_view text) {
  for (std::string& word : Words(text)) texts.push_back(std::move(word));
}

}  // namespace

std::string ReadRunLog(const std::string& name, std::filesystem::file_time_type started) {
  std::error_code failed;
  // With the error code, a missing file sets `failed` instead of throwing.
  const std::filesystem::file_time_type written = std::filesystem::last_write_time(name, failed);
  // The file system stamps files by a coarse clock, which may lag behind `started` a little.
  if (name.empty() || failed || written < started - std::chrono::seconds(2)) return {};
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TLogPath ParseRunLog(std::string_view runLog) {
  TLogPath path;
  int phase = 0;  // 0 before phase 1's header
  bool inNonbasis = false;
  // Points into path.iterations, whose growth may move the elements, so it is set anew after each
  // emplace_back. Null until the first basis table, which keeps stray value lines out.
  TLogIteration* current = nullptr;
  while (!runLog.empty()) {
    const std::size_t end = runLog.find('\n');
    std::string_view line = runLog.substr(0, end);
    // A last line without a newline needs its own case: npos + 1 would wrap to 0, remove nothing
    // and loop forever.
    runLog.remove_prefix(end == std::string_view::npos ? runLog.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line == "Phase 1 laeuft ...") {
      phase = 1;
      continue;
    }
    if (line == "Phase 2 wird gestartet !") {
      phase = 2;
      continue;
    }
    if (phase == 0) continue;
    if (line == "Basis/Werte :") {
      path.iterations.emplace_back();
      current = &path.iterations.back();
      current->phase = phase;
      inNonbasis = false;
    } else if (line == "Nichtbasis/reduzierte Kosten :") {
      inNonbasis = true;
    } else if (current != nullptr && StartsWith(line, "Nr. :")) {
      AddColumns(inNonbasis ? current->nonbasis : current->basis, line.substr(5));
    } else if (current != nullptr && StartsWith(line, "Wert:")) {
      AddTexts(current->values, line.substr(5));
    } else if (current != nullptr && StartsWith(line, "redK:")) {
      AddTexts(current->reducedCosts, line.substr(5));
    } else if (current != nullptr && StartsWith(line, "Zielfunktionswert : ")) {
      const std::vector<std::string> words = Words(line.substr(20));
      if (!words.empty()) current->objective = words[0];
    } else if (current != nullptr && StartsWith(line, "Tausche ")) {
      const std::vector<std::string> words = Words(line.substr(8));
      // "Tausche 3 gegen 7" sets leaving to 3 and entering to 7; a line of another shape leaves
      // both as they were.
      if (words.size() == 3 && words[1] == "gegen") {
        current->leaving = std::atoi(words[0].c_str());
        current->entering = std::atoi(words[2].c_str());
      }
    } else if (phase == 1 && ((StartsWith(line, "Variable ") &&
                               (line.find(" muss aus der Basis") != line.npos ||
                                line.find(" kommt in die Basis") != line.npos)) ||
                              StartsWith(line, "Gleichung "))) {
      path.walk.emplace_back(line);
    }
  }
  if (!path.iterations.empty() && path.iterations[0].phase == 1) {
    path.m = static_cast<int>(path.iterations[0].basis.size());
    path.n = static_cast<int>(path.iterations[0].nonbasis.size());
  }
  return path;
}

int EnteringColumn(const TLogIteration& iteration) {
  if (iteration.entering != 0) return iteration.entering;
  int entering = 0;
  long double least = 0;
  for (std::size_t k = 0; k < iteration.reducedCosts.size() && k < iteration.nonbasis.size(); ++k) {
    const long double value = std::strtold(iteration.reducedCosts[k].c_str(), nullptr);
    // Strictly less, so the first of equal costs wins: costs 0, -2, -5, -5 for columns 1, 4, 6, 7
    // give 6. Without a negative cost the result stays 0.
    if (value < least) {
      least = value;
      entering = iteration.nonbasis[k];
    }
  }
  return entering;
}

bool TableauxInFractions(int m, int n) { return m >= 1 && m <= 12 && n >= 1 && n <= 20; }

std::vector<TExactPathStep> ExactPathSteps(const TLogPath& path) {
  std::vector<TExactPathStep> steps;
  // All or nothing: a path of 100 iterations is still passed on whole, one of 101 gives no steps.
  if (!TableauxInFractions(path.m, path.n) || path.iterations.size() > MostTableaux) {
    return steps;
  }
  for (const TLogIteration& iteration : path.iterations) {
    steps.push_back({iteration.phase, iteration.basis, EnteringColumn(iteration)});
  }
  return steps;
}
