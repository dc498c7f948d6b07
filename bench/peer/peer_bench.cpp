// Our whole run against GLPK's, side by side on the same problems.
//
// In process:
//   ours: the Start command (problem file read, two-phase solve, run log written, panel filled);
//   GLPK: the equivalent CPLEX LP file read, primal simplex, solution written to a file.
// Whole process (when glpsol can be started): `simplex-batch FILE` against
// `glpsol --lp FILE.lp -o FILE.sol`, one process per run, on dense 50 x 50, dense 30 x 70,
// AFIRO, the 2 x 3 example and degenerate 40 x 60; optionally an older simplex-batch
// (--baseline) beside ours; and, when simplex-batch takes several files, one call on 100
// copies of each problem. After the benchmarks it prints the ratios of our times to GLPK's
// (medians when the benchmarks are repeated), then the CPU time (user + system) of the
// processes measured in interleaved pairs: the median ratio with its spread, beside the
// median ratio of the pairs' wall times. bench/peer/run builds and runs it; see
// bench/README.md.
//
//   peer_bench [--batch PATH] [--baseline PATH] [--glpsol PATH] [--pairs N] [benchmark flags]
//   peer_bench --write-problems DIR    (writes the whole-process problems into DIR, runs nothing)

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <glpk.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/output_panel.h"
#include "run/headless_window.h"
#include "run/start_command.h"
#include "tests/crosscheck/glpk_reference.h"
#include "tests/crosscheck/problem_generator.h"
#include "tests/support/test_files.h"

namespace {

// The problems, written once as our problem file and as GLPK's LP file.
struct TPeerProblem {
  const char* name;
  TProblemData data;
  std::string problemFile;
  std::string lpFile;
  std::string solutionFile;
};

std::vector<TPeerProblem>& Problems() {
  static TTempDir folder("peer-bench");
  static std::vector<TPeerProblem> problems = [] {
    std::vector<TPeerProblem> list = {
        {"dense_50x50", GenerateProblemOfKind(50, TProblemKind::Optimal, 50, 50, true, true), "",
         "", ""},
        {"degenerate_40x60",
         GenerateProblemOfKind(4060, TProblemKind::Degenerate, 40, 60, true, false), "", "", ""},
    };
    for (auto& p : list) {
      p.problemFile = folder.File(std::string(p.name) + ".txt");
      p.lpFile = folder.File(std::string(p.name) + ".lp");
      p.solutionFile = folder.File(std::string(p.name) + ".sol");
      WriteBytes(p.problemFile, ProblemFileText(p.data));
      glp_prob* lp = BuildGlpkProblem(p.data);
      glp_write_lp(lp, nullptr, p.lpFile.c_str());
      glp_delete_prob(lp);
    }
    return list;
  }();
  return problems;
}

bool Optimal(const TLinePanel& panel) {
  for (const auto& line : panel.lines) {
    if (line.rfind("Der optimale Zielfunktionswert ist: ", 0) == 0) return true;
  }
  return false;
}

void BM_OurWholeRun(benchmark::State& state) {
  const TPeerProblem& p = Problems()[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(p.name);
  TFixedChooser chooser(p.problemFile);
  TFocusCounter focus;
  for (auto _ : state) {
    TLinePanel panel;
    try {
      RunStartCommand(chooser, panel, focus);
    } catch (const EError& e) {
      state.SkipWithError(e.what());
      break;
    }
    benchmark::DoNotOptimize(panel.lines.data());
    if (!Optimal(panel)) {
      state.SkipWithError("our run found no optimum");
      break;
    }
  }
}

void BM_GlpkWholeRun(benchmark::State& state) {
  const TPeerProblem& p = Problems()[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(p.name);
  glp_term_out(GLP_OFF);
  glp_smcp parm;
  glp_init_smcp(&parm);
  parm.msg_lev = GLP_MSG_OFF;
  parm.meth = GLP_PRIMAL;
  for (auto _ : state) {
    glp_prob* lp = glp_create_prob();
    const bool ok = glp_read_lp(lp, nullptr, p.lpFile.c_str()) == 0 &&
                    glp_simplex(lp, &parm) == 0 && glp_print_sol(lp, p.solutionFile.c_str()) == 0;
    glp_delete_prob(lp);
    if (!ok) {
      state.SkipWithError("GLPK failed");
      break;
    }
  }
}

BENCHMARK(BM_OurWholeRun)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GlpkWholeRun)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

// ---- Whole processes ----

extern "C" char** environ;

// The CPU time (user + system) and the wall time of one process, in microseconds.
struct TProcessTimes {
  double cpu = 0;
  double wall = 0;
};

// Starts argv[0] (searched in PATH) with standard output and error thrown away and waits for
// it; the exit status, or -1 when it could not be started or did not exit. `times` receives
// the process's CPU time from the system's account of the child and its wall time.
int RunProcess(const std::vector<std::string>& argv, TProcessTimes* times = nullptr) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const auto start = std::chrono::steady_clock::now();
  const int failed = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return -1;
  int status = 0;
  struct rusage usage {};
  if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status)) return -1;
  if (times != nullptr) {
    const auto micros = [](const timeval& t) {
      return 1e6 * static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec);
    };
    times->cpu = micros(usage.ru_utime) + micros(usage.ru_stime);
    times->wall =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  }
  return WEXITSTATUS(status);
}

constexpr int ManyFiles = 100;

// One problem of the whole-process comparison: our problem file, GLPK's LP file, and a folder
// of copies of the problem file for one call on many files.
struct TProcessProblem {
  std::string name;
  std::string problemFile;
  std::string lpFile;
  std::string solutionFile;
  std::vector<std::string> copies;
};

std::vector<TProcessProblem> WriteProcessProblems(const std::string& folder) {
  struct TSource {
    const char* name;
    std::string text;
  };
  std::vector<TSource> sources = {
      {"dense_50x50", ProblemFileText(Problems()[0].data)},
      {"dense_30x70",
       ProblemFileText(GenerateProblemOfKind(3070, TProblemKind::Optimal, 30, 70, true, true))},
      {"afiro", ReadBytes(SIMPLEX_SOURCE_DIR "/tests/data/afiro.txt")},
      {"example_2x3", ReadBytes(SIMPLEX_SOURCE_DIR "/tests/golden/example.txt")},
      {"degenerate_40x60", ProblemFileText(Problems()[1].data)},
  };
  std::vector<TProcessProblem> list;
  for (const TSource& source : sources) {
    TProcessProblem p;
    p.name = source.name;
    p.problemFile = folder + "/" + p.name + ".txt";
    p.lpFile = folder + "/" + p.name + ".lp";
    p.solutionFile = folder + "/" + p.name + ".sol";
    WriteBytes(p.problemFile, source.text);
    glp_prob* lp = BuildGlpkProblem(ReadSimpleProblemFile(p.problemFile));
    glp_write_lp(lp, nullptr, p.lpFile.c_str());
    glp_delete_prob(lp);
    const std::string many = folder + "/" + p.name + "-many";
    std::filesystem::create_directory(many);
    for (int k = 1; k <= ManyFiles; ++k) {
      p.copies.push_back(many + "/" + std::to_string(k) + ".txt");
      WriteBytes(p.copies.back(), source.text);
    }
    list.push_back(std::move(p));
  }
  return list;
}

// Registers one benchmark that runs `argv` as a process per iteration.
void RegisterProcess(const std::string& name, std::vector<std::string> argv) {
  benchmark::RegisterBenchmark(name.c_str(),
                               [argv](benchmark::State& state) {
                                 for (auto _ : state) {
                                   if (RunProcess(argv) != 0) {
                                     state.SkipWithError(("failed: " + argv[0]).c_str());
                                     break;
                                   }
                                 }
                               })
      ->UseRealTime()
      ->Unit(benchmark::kMicrosecond);
}

// Whether `batch` takes several problem files in one call.
bool TakesSeveralFiles(const std::string& batch, const TProcessProblem& p) {
  return RunProcess({batch, p.copies[0], p.copies[1]}) == 0;
}

std::string Option(int argc, char** argv, const std::string& name, const std::string& fallback) {
  for (int k = 1; k + 1 < argc; ++k) {
    if (argv[k] == name) return argv[k + 1];
  }
  return fallback;
}

// Keeps the real time per iteration of every run (the median when repeated), to print the
// ratios at the end.
class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
      if (run.error_occurred) continue;
      const std::string key = run.run_name.function_name + "|" + run.report_label;
      if (run.run_type == Run::RT_Iteration && medians.count(key) == 0) {
        times[key] = run.GetAdjustedRealTime();
      } else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        times[key] = run.GetAdjustedRealTime();
        medians[key] = true;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // The time of `function` (label `label`), or a negative value when it did not run.
  double Time(const std::string& function, const std::string& label = "") const {
    const auto found = times.find(function + "|" + label);
    return found == times.end() ? -1 : found->second;
  }

 private:
  std::map<std::string, double> times;
  std::map<std::string, bool> medians;
};

std::string Cell(double value, const char* format) {
  if (value < 0) return "n/a";
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string Ratio(double ours, double theirs) {
  return ours < 0 || theirs <= 0 ? "n/a" : Cell(ours / theirs, "%.2f");
}

// The median of `values` and its spread, the quartiles and the extremes.
struct TSpread {
  double median = -1;
  double low = -1;
  double high = -1;
  double min = -1;
  double max = -1;
};

TSpread Spread(std::vector<double> values) {
  TSpread spread;
  if (values.empty()) return spread;
  std::sort(values.begin(), values.end());
  const auto at = [&values](double q) {
    const double position = q * static_cast<double>(values.size() - 1);
    const auto below = static_cast<std::size_t>(position);
    const std::size_t above = std::min(below + 1, values.size() - 1);
    const double weight = position - static_cast<double>(below);
    return values[below] * (1 - weight) + values[above] * weight;
  };
  spread.median = at(0.5);
  spread.low = at(0.25);
  spread.high = at(0.75);
  spread.min = values.front();
  spread.max = values.back();
  return spread;
}

// Runs every problem's processes in `pairs` rounds; in each round the problems come in a
// random order and each problem's processes (ours, glpsol and the baseline) in a random order
// one right after another, so that the load of the machine falls on both sides alike. Prints
// per problem the median CPU time of each side and the median, quartiles and extremes of the
// ratios ours/glpsol taken pair by pair, and the median ratio of the pairs' wall times.
void PrintCpuPairs(const std::vector<TProcessProblem>& problems, const std::string& batch,
                   const std::string& baseline, const std::string& glpsol, int pairs) {
  if (pairs <= 0) return;
  struct TSide {
    std::vector<std::string> argv;
    std::vector<TProcessTimes> times;
  };
  // Per problem: glpsol, ours, and the baseline when given.
  std::vector<std::vector<TSide>> sides;
  for (const TProcessProblem& p : problems) {
    std::vector<TSide> list = {{{glpsol, "--lp", p.lpFile, "-o", p.solutionFile}, {}},
                               {{batch, p.problemFile}, {}}};
    if (!baseline.empty()) list.push_back({{baseline, p.problemFile}, {}});
    sides.push_back(std::move(list));
  }
  std::mt19937 random(20261217);
  std::vector<std::size_t> order(problems.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  for (int round = 0; round < pairs; ++round) {
    std::shuffle(order.begin(), order.end(), random);
    for (std::size_t k : order) {
      std::vector<std::size_t> sideOrder(sides[k].size());
      for (std::size_t j = 0; j < sideOrder.size(); ++j) sideOrder[j] = j;
      std::shuffle(sideOrder.begin(), sideOrder.end(), random);
      for (std::size_t j : sideOrder) {
        TProcessTimes times;
        if (RunProcess(sides[k][j].argv, &times) == 0) sides[k][j].times.push_back(times);
      }
    }
  }
  std::printf(
      "\nWhole process, CPU time (user + system) per run, %d interleaved pairs: medians, and the\n"
      "ratio ours/glpsol pair by pair as median [quartiles] (extremes); wall: median ratio of\n"
      "the pairs' wall times\n",
      pairs);
  std::printf("  %-16s %9s %9s %24s %8s", "problem", "glpsol us", "ours us", "ours/glpsol CPU",
              "wall");
  if (!baseline.empty()) std::printf(" %9s %24s", "before us", "before/glpsol CPU");
  std::printf("\n");
  for (std::size_t k = 0; k < problems.size(); ++k) {
    const auto column = [&](std::size_t side, double TProcessTimes::*field) {
      std::vector<double> values;
      for (const TProcessTimes& t : sides[k][side].times) values.push_back(t.*field);
      return values;
    };
    const auto ratios = [&](std::size_t side, double TProcessTimes::*field) {
      std::vector<double> values;
      const auto& ours = sides[k][side].times;
      const auto& theirs = sides[k][0].times;
      for (std::size_t r = 0; r < ours.size() && r < theirs.size(); ++r) {
        if ((theirs[r].*field) > 0) values.push_back((ours[r].*field) / (theirs[r].*field));
      }
      return values;
    };
    const auto cell = [](const TSpread& s) {
      char text[64];
      if (s.median < 0) return std::string("n/a");
      std::snprintf(text, sizeof text, "%.2f [%.2f-%.2f] (%.2f-%.2f)", s.median, s.low, s.high,
                    s.min, s.max);
      return std::string(text);
    };
    std::printf("  %-16s %9s %9s %24s %8s", problems[k].name.c_str(),
                Cell(Spread(column(0, &TProcessTimes::cpu)).median, "%.0f").c_str(),
                Cell(Spread(column(1, &TProcessTimes::cpu)).median, "%.0f").c_str(),
                cell(Spread(ratios(1, &TProcessTimes::cpu))).c_str(),
                Cell(Spread(ratios(1, &TProcessTimes::wall)).median, "%.2f").c_str());
    if (!baseline.empty()) {
      std::printf(" %9s %24s", Cell(Spread(column(2, &TProcessTimes::cpu)).median, "%.0f").c_str(),
                  cell(Spread(ratios(2, &TProcessTimes::cpu))).c_str());
    }
    std::printf("\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const std::string batch = Option(argc, argv, "--batch", SIMPLEX_BATCH);
  const std::string baseline = Option(argc, argv, "--baseline", "");
  const std::string glpsol = Option(argc, argv, "--glpsol", "glpsol");
  const std::string keep = Option(argc, argv, "--write-problems", "");
  if (!keep.empty()) {
    // The problem files and LP files of the whole-process comparison, for profiling by hand.
    std::filesystem::create_directories(keep);
    WriteProcessProblems(keep);
    return 0;
  }

  TTempDir folder("peer-bench-process");
  std::vector<TProcessProblem> processProblems;
  const bool haveGlpsol = RunProcess({glpsol, "--version"}) == 0;
  bool several = false;
  if (haveGlpsol) {
    processProblems = WriteProcessProblems(folder.Path());
    several = TakesSeveralFiles(batch, processProblems.back());
    for (const TProcessProblem& p : processProblems) {
      RegisterProcess("process/" + p.name + "/glpsol",
                      {glpsol, "--lp", p.lpFile, "-o", p.solutionFile});
      RegisterProcess("process/" + p.name + "/ours", {batch, p.problemFile});
      if (!baseline.empty())
        RegisterProcess("process/" + p.name + "/baseline", {baseline, p.problemFile});
      if (several) {
        std::vector<std::string> call = {batch};
        call.insert(call.end(), p.copies.begin(), p.copies.end());
        RegisterProcess("process/" + p.name + "/ours_many_files", call);
      }
    }
  }

  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf("\nIn process, our whole run / GLPK's (read, solve, output written):\n");
  for (const TPeerProblem& p : Problems()) {
    const double ours = reporter.Time("BM_OurWholeRun", p.name);
    const double glpk = reporter.Time("BM_GlpkWholeRun", p.name);
    std::printf("  %-18s ours %10s us   GLPK %10s us   ratio ours/GLPK %s\n", p.name,
                Cell(ours, "%.1f").c_str(), Cell(glpk, "%.1f").c_str(), Ratio(ours, glpk).c_str());
  }

  std::printf("\nWhole process, wall time per run and ratio to one glpsol process:\n");
  if (!haveGlpsol) {
    std::printf("  n/a: %s cannot be started (Debian package glpk-utils)\n", glpsol.c_str());
    return 0;
  }
  std::printf("  %-16s %10s %10s %8s %10s %8s %14s %8s\n", "problem", "glpsol us", "ours us",
              "/glpsol", "before us", "/glpsol", "per file, 100", "/glpsol");
  for (const TProcessProblem& p : processProblems) {
    const std::string prefix = "process/" + p.name + "/";
    const double glpk = reporter.Time(prefix + "glpsol");
    const double ours = reporter.Time(prefix + "ours");
    const double before = reporter.Time(prefix + "baseline");
    const double many = reporter.Time(prefix + "ours_many_files");
    const double perFile = many < 0 ? -1 : many / ManyFiles;
    std::printf("  %-16s %10s %10s %8s %10s %8s %14s %8s\n", p.name.c_str(),
                Cell(glpk, "%.0f").c_str(), Cell(ours, "%.0f").c_str(), Ratio(ours, glpk).c_str(),
                Cell(before, "%.0f").c_str(), Ratio(before, glpk).c_str(),
                Cell(perFile, "%.0f").c_str(), Ratio(perFile, glpk).c_str());
  }
  if (!several) std::printf("  (per file, 100: n/a, simplex-batch takes one file per call)\n");
  PrintCpuPairs(processProblems, batch, baseline, glpsol,
                std::atoi(Option(argc, argv, "--pairs", "21").c_str()));
  return 0;
}
