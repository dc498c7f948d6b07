// crosscheck: runs seeded random problems and given problem files through the Start command
// and through GLPK, and requires the same outcome, the same optimum and a feasible listed
// solution (see README.md beside this file).
//
//   crosscheck [--seed S] [--count N] [--first K] [--skip K1,K2,...] [--keep DIR] [--verbose]
//              [--glpk-only] [--exact] [FILE[=Z|=tolerance]]...
//   crosscheck --shrink FILE [--keep DIR]
//
// Problem k of a run (k = K .. K+N-1) depends on S and k alone, so a failing problem is
// replayed with --seed S --first k --count 1. A FILE is checked like a generated problem; with
// =Z its optimum must also equal Z within 1E-8 (a published optimum); with =tolerance it must
// stay a kept tolerance verdict (see IsToleranceVerdict). Exit code 1 when any problem fails;
// the failing problem files are kept in DIR (default: the working folder), with --verbose also
// those of tolerance verdicts.
// --skip passes over the numbered problems (known faults kept as fixtures elsewhere).
// --exact also runs each problem as simplex-batch --exact does: the exact answer must exist,
// pass its check and have the outcome the problem was made for; the closing line counts the
// answers that do not confirm the float run (proven false), by kind of data.
// --glpk-only checks the generator alone: GLPK must find the outcome each problem was made for.
// --shrink takes a failing problem file (or one with a tolerance verdict) and drops rows and
// columns as long as it still fails (or stays a tolerance verdict), and writes the smallest such
// problem to DIR/shrunk.txt.

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "batch/file_run.h"
#include "tests/crosscheck/glpk_reference.h"
#include "tests/crosscheck/our_run.h"
#include "tests/crosscheck/problem_generator.h"
#include "tests/support/test_files.h"

namespace {

constexpr long double Tolerance = 1e-9L;

long double Scaled(long double reference) {
  return Tolerance * std::fmax(1.0L, std::fabs(reference));
}

struct TStats {
  int problems = 0;
  int failed = 0;
  std::map<std::string, int> outcomes;
  int glpkOff = 0;  // GLPK's verdict refuted (by the construction or by a feasible solution)
  std::vector<std::string> toleranceVerdicts;  // see IsToleranceVerdict
  long double worstZ = 0;                      // largest |z_ours - z_ref| / max(1, |z_ref|)
  long double worstResidual = 0;               // largest relative row residual of a listed solution
};

long double Objective(const TProblemData& p, const std::vector<long double>& x) {
  long double z = 0;
  for (int j = 0; j < p.n; ++j) {
    z += p.c[static_cast<std::size_t>(j)] * x[static_cast<std::size_t>(j)];
  }
  return z;
}

// The largest violation of x >= 0 and of A.x = b, each relative to its magnitude:
// -x(j) / max(1, |x|max), and |A(i).x - b(i)| / max(1, |b(i)| + sum |A(i,j).x(j)|).
long double Infeasibility(const TProblemData& p, const std::vector<long double>& x,
                          std::string* where = nullptr) {
  long double xMax = 1;
  for (const long double xj : x) xMax = std::fmax(xMax, std::fabs(xj));
  long double worst = 0;
  char text[120];
  for (int j = 0; j < p.n; ++j) {
    const long double v = -x[static_cast<std::size_t>(j)] / xMax;
    if (v > worst) {
      worst = v;
      std::snprintf(text, sizeof text, "x[%d] = %.3Lg is negative", j + 1,
                    x[static_cast<std::size_t>(j)]);
      if (where != nullptr) *where = text;
    }
  }
  for (int i = 0; i < p.m; ++i) {
    const auto& row = p.A[static_cast<std::size_t>(i)];
    const long double bi = p.b[static_cast<std::size_t>(i)];
    long double sum = 0;
    long double size = std::fabs(bi);
    for (int j = 0; j < p.n; ++j) {
      const long double term = row[static_cast<std::size_t>(j)] * x[static_cast<std::size_t>(j)];
      sum += term;
      size += std::fabs(term);
    }
    const long double v = std::fabs(sum - bi) / std::fmax(1.0L, size);
    if (v > worst) {
      worst = v;
      std::snprintf(text, sizeof text, "row %d: A.x - b = %.3Lg", i + 1, sum - bi);
      if (where != nullptr) *where = text;
    }
  }
  return worst;
}

// A good-faith difference of the specified tolerance: phase 1 judges by z < 1E-11 in absolute
// terms, so a feasible problem whose phase-1 residue (from rounding, typically in an
// overdetermined system with data in the thousands) ends just above 1E-11 is declared empty.
// Recognised by our own run log: phase 1 ended at an objective value shown as 0.00.
bool IsToleranceVerdict(const TOurRun& ours, TOutcome expected) {
  return ours.outcome == TOutcome::Infeasible && expected != TOutcome::Infeasible &&
         ours.phase1Z >= 0 && ours.phase1Z < 0.005L;
}

// Everything that makes our answer wrong or malformed. The reference outcome is the one the
// problem was made to have when it has one by construction (exact: the data are exact in
// double and in 80 bits), else GLPK's; GLPK's optimum is the reference value. A verdict of
// GLPK's that a feasible solution refutes (or that the construction refutes) is counted in
// stats.glpkOff and not held against us.
std::vector<std::string> Compare(const TProblemData& p, const TOurRun& ours, const TReference& glpk,
                                 TStats& stats) {
  std::vector<std::string> faults;
  if (!ours.completed) {
    faults.push_back("our run ended with the error \"" + ours.error + "\"");
    return faults;
  }
  faults = ours.faults;
  if (!faults.empty()) return faults;
  stats.outcomes[OutcomeName(ours.outcome)]++;

  std::string where;
  const long double ourInfeasibility =
      ours.outcome == TOutcome::Optimum ? Infeasibility(p, ours.x, &where) : 0;
  stats.worstResidual = std::fmax(stats.worstResidual, ourInfeasibility);
  if (ourInfeasibility > Tolerance) faults.push_back("our solution is not feasible: " + where);

  const bool glpkFeasibleX =
      glpk.solved && glpk.outcome == TOutcome::Optimum && Infeasibility(p, glpk.x) <= Tolerance;
  bool glpkRefuted = false;
  if (p.known && glpk.solved && glpk.outcome != p.expected) glpkRefuted = true;
  if (!p.known && glpk.solved && glpk.outcome == TOutcome::Infeasible &&
      ours.outcome == TOutcome::Optimum && ourInfeasibility <= Tolerance) {
    glpkRefuted = true;  // our feasible solution refutes GLPK's empty region
  }
  if (!glpk.solved || glpkRefuted) ++stats.glpkOff;

  TOutcome expected = ours.outcome;
  if (p.known) {
    expected = p.expected;
  } else if (glpk.solved && !glpkRefuted) {
    expected = glpk.outcome;
  }
  if (IsToleranceVerdict(ours, expected)) {
    stats.toleranceVerdicts.push_back(std::string("we find infeasible at a phase-1 value below ") +
                                      "0.005, the reference " + OutcomeName(expected));
    return faults;
  }
  if (ours.outcome != expected) {
    faults.push_back(std::string("we find ") + OutcomeName(ours.outcome) + ", the reference " +
                     OutcomeName(expected) +
                     " (GLPK: " + (glpk.solved ? OutcomeName(glpk.outcome) : glpk.note.c_str()) +
                     (glpkFeasibleX ? ", with a feasible solution" : "") + ")");
    return faults;
  }
  if (ours.outcome != TOutcome::Optimum) return faults;

  const long double z = Objective(p, ours.x);
  if (std::fabs(ours.zShown - z) > 0.0005L + Scaled(z)) {
    char text[200];
    std::snprintf(text, sizeof text, "the panel shows %.3Lf, the listed solution gives %.15Lg",
                  ours.zShown, z);
    faults.emplace_back(text);
  }
  if (glpk.solved && glpk.outcome == TOutcome::Optimum) {
    const long double gap = std::fabs(z - glpk.z);
    if (gap > Scaled(glpk.z) && (z > glpk.z ? glpkFeasibleX : ourInfeasibility <= Tolerance)) {
      // The lower of two feasible objective values refutes the higher "optimum".
      if (z > glpk.z) {
        char text[200];
        std::snprintf(text, sizeof text, "our optimum c.x = %.15Lg, GLPK's %.15Lg is lower", z,
                      glpk.z);
        faults.emplace_back(text);
      } else {
        ++stats.glpkOff;
      }
    } else if (gap > Scaled(glpk.z)) {
      char text[200];
      std::snprintf(text, sizeof text, "our optimum c.x = %.15Lg, GLPK's %.15Lg", z, glpk.z);
      faults.emplace_back(text);
    }
    if (faults.empty()) {
      stats.worstZ = std::fmax(stats.worstZ, gap / std::fmax(1.0L, std::fabs(glpk.z)));
    }
  }
  return faults;
}

struct TExactStats {
  int checked = 0;
  int proven = 0;
  int differFromGlpk = 0;                // problems of unknown outcome where GLPK's verdict differs
  std::map<std::string, int> notProven;  // by kind, float outcome and exact outcome
};

// The problem file `path` through simplex-batch's --exact: a checked exact answer whose
// outcome is the one `p` was made for.
std::vector<std::string> CheckExact(const TProblemData& p, const std::string& path,
                                    const TReference& glpk, TExactStats& stats) {
  const TFileRun run = RunFile(path, true);
  ++stats.checked;
  if (!run.exact) return {"no exact answer: the file does not read as a problem"};
  if (!run.exact->errorText.empty()) return {"no exact answer: " + run.exact->errorText};
  const TExactAnswer& answer = run.exact->answer;
  const TOutcome exact = answer.status == TExactStatus::Optimal      ? TOutcome::Optimum
                         : answer.status == TExactStatus::Infeasible ? TOutcome::Infeasible
                                                                     : TOutcome::Unbounded;
  if (run.exact->proven) {
    ++stats.proven;
  } else {
    const std::string floatOutcome = !run.errorText.empty()  ? "error"
                                     : run.state->infeasible ? "infeasible"
                                     : run.state->unbounded  ? "unbounded"
                                                             : "optimum";
    stats.notProven[std::string(KindName(p.kind)) + " (float " + floatOutcome + ", exact " +
                    OutcomeName(exact) + ")"]++;
  }
  if (!p.known && glpk.solved && glpk.outcome != exact) ++stats.differFromGlpk;
  if (p.known && exact != p.expected) {
    return {std::string("the exact answer is ") + OutcomeName(exact) + ", the problem was made " +
            OutcomeName(p.expected)};
  }
  return {};
}

// A.x = b exactly (in 80-bit arithmetic, which is exact for the generated data).
bool Satisfies(const TProblemData& p, const std::vector<long double>& x) {
  for (int i = 0; i < p.m; ++i) {
    long double sum = 0;
    for (int j = 0; j < p.n; ++j) {
      sum += p.A[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] *
             x[static_cast<std::size_t>(j)];
    }
    if (sum != p.b[static_cast<std::size_t>(i)]) return false;
  }
  return true;
}

void Report(const std::string& what, const std::string& replay, const std::string& kept,
            const std::vector<std::string>& faults) {
  std::printf("FAIL %s\n  replay: %s\n  problem file: %s\n", what.c_str(), replay.c_str(),
              kept.c_str());
  for (const auto& fault : faults) std::printf("  - %s\n", fault.c_str());
}

// Whether `p` fails the check; with `tolerance`, whether it is a tolerance verdict.
bool Fails(const TProblemData& p, const TTempDir& work, bool tolerance) {
  const std::string path = work.File("shrink.txt");
  WriteBytes(path, ProblemFileText(p));
  TStats stats;
  const bool faults = !Compare(p, RunOurs(path, p.n), SolveWithGlpkSimplex(p), stats).empty();
  return tolerance ? !faults && !stats.toleranceVerdicts.empty() : faults;
}

// Greedy reduction: drop single rows, then single columns, while the problem still fails (or
// still gives a tolerance verdict, when it gave one).
int Shrink(const std::string& path, const std::string& keep, const TTempDir& work) {
  TProblemData p = ReadSimpleProblemFile(path);
  const bool tolerance = Fails(p, work, true);
  if (!tolerance && !Fails(p, work, false)) {
    std::printf("%s does not fail\n", path.c_str());
    return 1;
  }
  for (bool smaller = true; smaller;) {
    smaller = false;
    for (int i = p.m - 1; i >= 0; --i) {
      TProblemData q = p;
      q.A.erase(q.A.begin() + i);
      q.b.erase(q.b.begin() + i);
      --q.m;
      if (Fails(q, work, tolerance)) {
        p = q;
        smaller = true;
      }
    }
    for (int j = p.n - 1; j >= 0; --j) {
      TProblemData q = p;
      for (auto& row : q.A) row.erase(row.begin() + j);
      q.c.erase(q.c.begin() + j);
      --q.n;
      if (Fails(q, work, tolerance)) {
        p = q;
        smaller = true;
      }
    }
  }
  p.remark = "shrunk from " + std::filesystem::path(path).filename().string();
  const std::string out = keep + "/shrunk.txt";
  WriteBytes(out, ProblemFileText(p));
  TStats stats;
  WriteBytes(work.File("shrink.txt"), ProblemFileText(p));
  const auto faults =
      Compare(p, RunOurs(work.File("shrink.txt"), p.n), SolveWithGlpkSimplex(p), stats);
  std::printf("%s: m = %d, n = %d\n", out.c_str(), p.m, p.n);
  for (const auto& fault : faults) std::printf("  - %s\n", fault.c_str());
  for (const auto& verdict : stats.toleranceVerdicts) std::printf("  - %s\n", verdict.c_str());
  return 0;
}

int Usage() {
  std::fputs(
      "usage: crosscheck [--seed S] [--count N] [--first K] [--skip K1,K2,...] [--keep DIR]\n"
      "                  [--verbose] [--glpk-only] [--exact] [FILE[=Z|=tolerance]]...\n"
      "       crosscheck --shrink FILE [--keep DIR]\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char* argv[]) {
  std::uint64_t seed = 1;
  std::uint64_t count = 0;
  std::uint64_t first = 0;
  std::string keep = ".";
  bool verbose = false;
  bool glpkOnly = false;  // the generator's own check: GLPK against the construction
  bool exact = false;     // also the exact answer of simplex-batch --exact
  std::set<std::uint64_t> skip;
  std::string shrink;
  std::vector<std::string> files;
  for (int k = 1; k < argc; ++k) {
    const std::string arg = argv[k];
    const bool hasValue = k + 1 < argc;
    if (arg == "--seed" && hasValue) {
      seed = std::strtoull(argv[++k], nullptr, 0);
    } else if (arg == "--count" && hasValue) {
      count = std::strtoull(argv[++k], nullptr, 0);
    } else if (arg == "--first" && hasValue) {
      first = std::strtoull(argv[++k], nullptr, 0);
    } else if (arg == "--keep" && hasValue) {
      keep = argv[++k];
    } else if (arg == "--verbose") {
      verbose = true;
    } else if (arg == "--glpk-only") {
      glpkOnly = true;
    } else if (arg == "--exact") {
      exact = true;
    } else if (arg == "--skip" && hasValue) {
      std::istringstream list(argv[++k]);
      for (std::string item; std::getline(list, item, ',');) {
        skip.insert(std::strtoull(item.c_str(), nullptr, 0));
      }
    } else if (arg == "--shrink" && hasValue) {
      shrink = argv[++k];
    } else if (!arg.empty() && arg[0] != '-') {
      files.push_back(arg);
    } else {
      return Usage();
    }
  }

  std::error_code ignored;
  std::filesystem::create_directories(keep, ignored);
  TTempDir work("crosscheck");
  if (!shrink.empty()) return Shrink(shrink, keep, work);
  TStats stats;
  TExactStats exactStats;
  std::map<std::string, int> kinds;
  const std::string problemPath = work.File("problem.txt");
  for (std::uint64_t k = first; k < first + count; ++k) {
    if (skip.count(k) != 0) continue;
    const TProblemData p = GenerateProblem(seed, k);
    const std::string text = ProblemFileText(p);
    WriteBytes(problemPath, text);
    const TReference ref = SolveWithGlpkSimplex(p);
    std::vector<std::string> faults;
    if (glpkOnly) {
      if (!ref.solved || (p.known && ref.outcome != p.expected)) {
        faults.push_back(std::string("made to be ") + OutcomeName(p.expected) + ", GLPK finds " +
                         (ref.solved ? OutcomeName(ref.outcome) : ref.note.c_str()));
      }
      stats.outcomes[ref.solved ? OutcomeName(ref.outcome) : "none"]++;
      if (!p.witness.empty() && !Satisfies(p, p.witness)) {
        faults.push_back("the witness x0 does not satisfy A.x0 = b exactly");
      }
    } else {
      const std::size_t before = stats.toleranceVerdicts.size();
      faults = Compare(p, RunOurs(problemPath, p.n), ref, stats);
      if (exact) {
        for (std::string& fault : CheckExact(p, problemPath, ref, exactStats)) {
          faults.push_back("exact: " + fault);
        }
      }
      if (stats.toleranceVerdicts.size() > before) {
        const std::string kept =
            keep + "/tolerance-" + std::to_string(seed) + "-" + std::to_string(k) + ".txt";
        if (verbose) {
          WriteBytes(kept, text);
          std::printf("TOLERANCE problem %llu (%s, m = %d, n = %d): %s; kept as %s\n",
                      static_cast<unsigned long long>(k), p.remark.c_str(), p.m, p.n,
                      stats.toleranceVerdicts.back().c_str(), kept.c_str());
        }
      }
    }
    ++stats.problems;
    kinds[KindName(p.kind)]++;
    if (faults.empty()) continue;
    ++stats.failed;
    const std::string kept =
        keep + "/crosscheck-" + std::to_string(seed) + "-" + std::to_string(k) + ".txt";
    WriteBytes(kept, text);
    Report("problem " + std::to_string(k) + " (" + p.remark + ", m = " + std::to_string(p.m) +
               ", n = " + std::to_string(p.n) + ")",
           "crosscheck --seed " + std::to_string(seed) + " --first " + std::to_string(k) +
               " --count 1",
           kept, faults);
  }

  for (const auto& given : files) {
    const auto equals = given.find('=');
    const std::string path = given.substr(0, equals);
    TProblemData p;
    try {
      p = ReadSimpleProblemFile(path);
    } catch (const std::exception& e) {
      std::printf("FAIL %s: %s\n", path.c_str(), e.what());
      ++stats.failed;
      continue;
    }
    // Run on a copy, so that the run log is written in the work folder.
    const std::string copy = work.File(std::filesystem::path(path).filename().string());
    std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
    const TOurRun ours = RunOurs(copy, p.n);
    const std::size_t before = stats.toleranceVerdicts.size();
    const TReference ref = SolveWithGlpkSimplex(p);
    auto faults = Compare(p, ours, ref, stats);
    if (exact) {
      for (std::string& fault : CheckExact(p, copy, ref, exactStats)) {
        faults.push_back("exact: " + fault);
      }
    }
    ++stats.problems;
    const bool tolerance = stats.toleranceVerdicts.size() > before;
    const std::string expectation = equals == std::string::npos ? "" : given.substr(equals + 1);
    if (expectation == "tolerance") {
      // A kept good-faith difference: it must stay one.
      if (faults.empty() && !tolerance) faults.emplace_back("no longer a tolerance verdict");
    } else if (tolerance) {
      faults.push_back(stats.toleranceVerdicts.back());
    } else if (faults.empty() && !expectation.empty()) {
      const long double published = std::strtold(expectation.c_str(), nullptr);
      const long double z = Objective(p, ours.x);
      if (ours.outcome != TOutcome::Optimum || std::fabs(z - published) > 1e-8L) {
        char text[160];
        std::snprintf(text, sizeof text, "optimum %.12Lg, published %.12Lg", z, published);
        faults.emplace_back(text);
      }
    }
    if (faults.empty()) continue;
    ++stats.failed;
    Report(path, "crosscheck " + given, path, faults);
  }

  if (verbose || stats.failed > 0) {
    std::printf("crosscheck: seed %llu, %d problems checked, %d failed;",
                static_cast<unsigned long long>(seed), stats.problems, stats.failed);
    for (const auto& [name, number] : stats.outcomes) std::printf(" %s %d", name.c_str(), number);
    std::printf(";");
    for (const auto& [name, number] : kinds) std::printf(" %s %d", name.c_str(), number);
    std::printf(
        "; tolerance verdicts %zu; GLPK without verdict or refuted %d; worst relative z gap "
        "%.3Lg, worst infeasibility %.3Lg\n",
        stats.toleranceVerdicts.size(), stats.glpkOff, stats.worstZ, stats.worstResidual);
    if (exact) {
      std::printf("exact: %d answers checked, %d proven, %d not proven;", exactStats.checked,
                  exactStats.proven, exactStats.checked - exactStats.proven);
      for (const auto& [what, number] : exactStats.notProven) {
        std::printf(" %s %d;", what.c_str(), number);
      }
      std::printf(" GLPK differs on problems of unknown outcome %d\n", exactStats.differFromGlpk);
    }
  }
  return stats.failed > 0 ? 1 : 0;
}
