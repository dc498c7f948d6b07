#include "report/path_steps.h"

#include <chrono>
#include <cstddef>
#include <fstream>
#include <iterator>
#include <system_error>

namespace {

// The most tableaux asked for: beyond it the run has cycled or is long, and the report shows
// the iterations without them.
constexpr std::size_t MostTableaux = 100;

}  // namespace

int EnteringColumn(const TPathIteration& iteration) {
  return iteration.entering != 0 ? iteration.entering : iteration.ray;
}

bool TableauxInFractions(int m, int n) { return m >= 1 && m <= 12 && n >= 1 && n <= 20; }

std::vector<TExactPathStep> ExactPathSteps(const TRunPath& path) {
  std::vector<TExactPathStep> steps;
  if (!TableauxInFractions(path.m, path.n) || path.iterations.size() > MostTableaux) {
    return steps;
  }
  for (const TPathIteration& iteration : path.iterations) {
    steps.push_back({iteration.phase, iteration.basis, EnteringColumn(iteration)});
  }
  return steps;
}

std::string ReadRunLog(const std::string& name, std::filesystem::file_time_type started) {
  std::error_code failed;
  const std::filesystem::file_time_type written = std::filesystem::last_write_time(name, failed);
  // The file system stamps files by a coarse clock, which may lag behind `started` a little.
  if (name.empty() || failed || written < started - std::chrono::seconds(2)) return {};
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}
