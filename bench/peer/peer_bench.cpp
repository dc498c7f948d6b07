// Our whole run against GLPK's, side by side on the same problems:
//   ours: the Start command (problem file read, two-phase solve, run log written, panel filled);
//   GLPK: the equivalent CPLEX LP file read, primal simplex, solution written to a file.
// After the benchmarks it prints the ratio of our time to GLPK's for each problem.

#include <benchmark/benchmark.h>
#include <glpk.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/output_panel.h"
#include "tests/crosscheck/glpk_reference.h"
#include "tests/crosscheck/problem_generator.h"
#include "tests/support/test_files.h"
#include "ui/headless_window.h"
#include "ui/start_command.h"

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

// Keeps the real time per iteration of every run, to print the ratios at the end.
class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
        times[run.report_label][run.run_name.function_name] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, std::map<std::string, double>> times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  for (const auto& [label, byRun] : reporter.times) {
    const auto ours = byRun.find("BM_OurWholeRun");
    const auto glpk = byRun.find("BM_GlpkWholeRun");
    if (ours == byRun.end() || glpk == byRun.end() || glpk->second <= 0) continue;
    std::printf("%-18s ours %10.1f us   GLPK %10.1f us   ratio ours/GLPK %.2f\n", label.c_str(),
                ours->second, glpk->second, ours->second / glpk->second);
  }
  return 0;
}
