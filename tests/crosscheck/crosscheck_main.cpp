// crosscheck: runs seeded random problems and given problem files through the Start command
// and through GLPK, and requires the right outcome, the right optimum and a feasible listed
// solution (see README.md beside this file).
//
//   crosscheck [--seed S] [--seeds R] [--count N] [--first K] [--keep DIR] [--verbose]
//              [--glpk-only] [--exact] [--family ordinary|hard|wide] [--exact-limit SECONDS]
//              [FILE[=Z|=optimum|=infeasible|=unbounded]]...
//   crosscheck --write DIR [--seed S] [--seeds R] [--count N] [--first K] [--no-wide-range]
//                          [--family ordinary|hard|wide]
//                          (only the problem files, written for other tools; nothing solved)
//   crosscheck --shrink FILE [--keep DIR]
//
// Problem k of a run (k = K .. K+N-1) depends on its seed and k alone, so a failing problem is
// replayed with --seed S --first k --count 1. --seeds R runs the seeds S .. S+R-1 in turn. A
// FILE is checked like a generated problem; =Z gives its optimum (a published one), =optimum,
// =infeasible or =unbounded its outcome; without either the reference is a checked exact
// answer where there is one (always with --exact, else where GLPK does not confirm our
// outcome), else GLPK's. Exit code 1
// when any problem fails; the failing problem files are kept in DIR (default: the working
// folder). A summary is printed at the end.
// --glpk-only checks the generator alone: GLPK must find the outcome each problem was made for
// (on wide-range data GLPK in double precision misses some; they are listed).
// --no-wide-range leaves out the generated problems of the wide range (see README.md).
// --exact also runs each problem as simplex-batch --exact does: the exact answer must exist,
// pass its check and have the outcome the problem was made for; the summary counts the
// answers that do not confirm the float run (proven false), by kind of data.
// --family wide draws them from the wide-exponent family (hard_families.h), judged like the hard
// ones (each by its checked exact answer, as nothing is planted).
// --family hard draws the problems from the hard families (hard_families.h) instead: each is
// judged by its plant or by the checked exact answer (GLPK is not asked), with --exact, and each
// exact part runs in a child process ended after 40 s of processor time (--exact-limit); the
// summary gives the slowest exact part, those over 2 s and those not within the limit.
// --shrink takes a failing problem file and drops rows and columns as long as it still fails,
// and writes the smallest such problem to DIR/shrunk.txt.

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "batch/file_run.h"
#include "run/exact_in_process.h"
#include "tests/crosscheck/exact_within.h"
#include "tests/crosscheck/glpk_reference.h"
#include "tests/crosscheck/hard_families.h"
#include "tests/crosscheck/our_run.h"
#include "tests/crosscheck/problem_generator.h"
#include "tests/support/test_files.h"

namespace {

constexpr long double Tolerance = 1e-9L;

long double Scaled(long double reference) {
  return Tolerance * std::fmax(1.0L, std::fabs(reference));
}

// What is wrong with one run, the worst first.
enum class TFault {
  None,
  IterationCap,  // the run ended at the iteration cap (no answer, but no wrong one either)
  Unstable,      // a wide-range run ended "Numerisch instabil" (no answer, no wrong one)
  Malformed,     // the panel or the run log is malformed, or another error ended the run
  WrongVerdict,  // optimum, empty region or unbounded, other than the reference
  WrongOptimum,  // the listed solution is infeasible or its objective is not the optimum
};

struct TCheck {
  TFault fault = TFault::None;
  std::vector<std::string> notes;

  void Add(TFault kind, std::string note) {
    if (kind > fault) fault = kind;
    notes.push_back(std::move(note));
  }
};

struct TStats {
  int problems = 0;
  std::map<std::string, int> ranges;
  std::map<std::string, int> kinds;
  std::map<std::string, int> outcomes;
  std::map<TFault, int> faults;
  int plantedOutcome = 0;  // problems whose outcome is known by construction
  int plantedZ = 0;        // of these, optima whose value is known by construction
  int glpkReference = 0;   // problems judged by GLPK's verdict (nothing planted)
  int glpkOff = 0;         // GLPK's verdict refuted (by the construction or by a feasible solution)
  int exactReference = 0;  // problems judged by a checked exact answer (nothing planted)
  int exactOverGlpk = 0;   // of these, where GLPK differed or gave no verdict
  long double worstZ = 0;  // largest |c.x - z_ref| / max(1, |z_ref|) of a listed optimum
  long double worstResidual = 0;  // largest relative infeasibility of a listed solution
  std::string worstZWhere;
  std::string worstResidualWhere;
  std::vector<std::string> capRuns;
  std::vector<std::string> unstableRuns;
  int decidedExactly = 0;    // completed runs that the exact solver decided
  int correctedExactly = 0;  // of these, where it corrected the float outcome
};

long double Objective(const TProblemData& p, const std::vector<long double>& x) {
  long double z = 0;
  for (int j = 0; j < p.n; ++j) {
    z += p.c[static_cast<std::size_t>(j)] * x[static_cast<std::size_t>(j)];
  }
  return z;
}

// How far c.x of the listed solution may lie from c.x of the values behind it: the listing shows
// each value to 15 significant digits, within 5E-15 of it, so c.x moves by up to 5E-15 *
// sum |c_j x_j| (much more than Scaled(c.x) where large terms cancel).
long double ListingRounding(const TProblemData& p, const std::vector<long double>& x) {
  long double sum = 0;
  for (int j = 0; j < p.n; ++j) {
    sum += std::fabs(p.c[static_cast<std::size_t>(j)] * x[static_cast<std::size_t>(j)]);
  }
  return 5e-15L * sum;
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

std::string Format(const char* format, long double a, long double b) {
  char text[200];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

// Judges our run. The reference outcome is the one the problem was made to have when it has
// one by construction (exact: the data are exact in double and in 80 bits), else GLPK's; the
// reference optimum is the planted one when there is one, else GLPK's. A verdict of GLPK's that
// the construction or a feasible solution refutes is counted in stats.glpkOff and not held
// against us; a feasible problem called infeasible is a wrong verdict, whatever phase 1 ended
// at.
TCheck Compare(const TProblemData& p, const TOurRun& ours, const TReference& glpk,
               const std::string& name, TStats& stats) {
  TCheck check;
  if (!ours.completed) {
    if (ours.errorKind == TErrorKind::IterationLimit) {
      check.Add(TFault::IterationCap,
                "the run ended at the iteration cap in phase " + std::to_string(ours.capPhase) +
                    " after " + std::to_string(ours.capReports) + " reports in that phase, " +
                    (ours.capBasisRepeats ? "a basis came back (cycling)" : "no basis came back"));
    } else if (ours.errorKind == TErrorKind::Unstable && p.range == TValueRange::Wide) {
      // The final check refused what the iterations reached on wide-range data and said so:
      // no answer, but no wrong one either. On other data it fails the run like any error.
      check.Add(TFault::Unstable, "our run ended with the error \"" + ours.error + "\"");
    } else {
      check.Add(TFault::Malformed, "our run ended with the error \"" + ours.error + "\"");
    }
    return check;
  }
  // A malformed run log or listing fails the run; the verdict is judged all the same when the
  // panel shows one, since a wrong verdict is the graver fault.
  for (const auto& fault : ours.faults) check.Add(TFault::Malformed, fault);
  if (!ours.outcomeShown) return check;
  stats.outcomes[OutcomeName(ours.outcome)]++;

  std::string where;
  const long double ourInfeasibility =
      ours.outcome == TOutcome::Optimum ? Infeasibility(p, ours.x, &where) : 0;
  const bool ourFeasibleX = ours.outcome == TOutcome::Optimum && ourInfeasibility <= Tolerance;
  const bool glpkFeasibleX =
      glpk.solved && glpk.outcome == TOutcome::Optimum && Infeasibility(p, glpk.x) <= Tolerance;
  bool glpkRefuted = false;
  if (p.known && glpk.solved && glpk.outcome != p.expected) glpkRefuted = true;
  if (!p.known && glpk.solved && glpk.outcome == TOutcome::Infeasible && ourFeasibleX) {
    glpkRefuted = true;  // our feasible solution refutes GLPK's empty region
  }
  if (!glpk.solved || glpkRefuted) ++stats.glpkOff;

  TOutcome expected = ours.outcome;
  if (p.known) {
    expected = p.expected;
    ++stats.plantedOutcome;
  } else if (glpk.solved && !glpkRefuted) {
    expected = glpk.outcome;
    ++(glpk.proof ? stats.exactReference : stats.glpkReference);
  }
  if (ours.outcome != expected) {
    check.Add(TFault::WrongVerdict,
              std::string("we find ") + OutcomeName(ours.outcome) + ", the reference " +
                  OutcomeName(expected) + (p.known ? " (known)" : "") +
                  (glpk.proof ? " (a checked exact answer" : " (GLPK: ") +
                  (glpk.proof || !glpk.solved ? glpk.note.c_str() : OutcomeName(glpk.outcome)) +
                  (glpkFeasibleX ? ", with a feasible solution" : "") + ")");
    return check;
  }
  if (ours.outcome != TOutcome::Optimum) return check;

  if (ourInfeasibility > stats.worstResidual) {
    stats.worstResidual = ourInfeasibility;
    stats.worstResidualWhere = name + ": " + where;
  }
  if (!ourFeasibleX) check.Add(TFault::WrongOptimum, "our solution is not feasible: " + where);
  const long double z = Objective(p, ours.x);
  const long double listing = ListingRounding(p, ours.x);
  if (std::fabs(ours.zShown - z) > ours.zShownResolution + Scaled(z) + listing) {
    check.Add(TFault::WrongOptimum,
              Format("the panel shows %.3Lf, the listed solution gives %.15Lg", ours.zShown, z));
  }

  // The reference optimum: the planted one, else GLPK's unless our feasible solution is lower.
  bool haveReference = false;
  long double reference = 0;
  if (p.knownZ) {
    haveReference = true;
    reference = p.z;
    ++stats.plantedZ;
  } else if (glpk.solved && glpk.outcome == TOutcome::Optimum) {
    haveReference = true;
    reference = glpk.z;
    if (z < glpk.z - Scaled(glpk.z) && ourFeasibleX) {
      ++stats.glpkOff;  // the lower of two feasible objective values refutes GLPK's optimum
      reference = z;
    } else if (z > glpk.z + Scaled(glpk.z) && !glpkFeasibleX) {
      ++stats.glpkOff;  // GLPK's lower value comes from an infeasible point
      reference = z;
    }
  }
  if (haveReference) {
    const long double gap = std::fabs(z - reference) / std::fmax(1.0L, std::fabs(reference));
    if (gap > stats.worstZ) {
      stats.worstZ = gap;
      stats.worstZWhere = name;
    }
    if (gap > Tolerance + listing / std::fmax(1.0L, std::fabs(reference))) {
      check.Add(TFault::WrongOptimum,
                Format(p.knownZ     ? "our optimum c.x = %.15Lg, the known optimum %.15Lg"
                       : glpk.proof ? "our optimum c.x = %.15Lg, the exact optimum %.15Lg"
                                    : "our optimum c.x = %.15Lg, GLPK's %.15Lg",
                       z, reference));
    }
  }
  return check;
}

// GLPK's answer. Where the outcome or the optimum is planted, its double-precision simplex
// (only compared with the construction). Where GLPK is the reference, its double-precision and
// its exact rational simplex must agree: each misjudges some problems (the double one on
// wide-range data, the exact one on some systems with redundant equations); where they
// disagree GLPK gives no verdict.
TReference Reference(const TProblemData& p) {
  const TReference rounded = SolveWithGlpkSimplex(p);
  if (p.knownZ || (p.known && p.expected != TOutcome::Optimum)) return rounded;
  TReference exact = SolveWithGlpkExact(p);
  if (!rounded.solved || !exact.solved || rounded.outcome != exact.outcome ||
      (exact.outcome == TOutcome::Optimum && std::fabs(rounded.z - exact.z) > Scaled(exact.z))) {
    TReference none;
    none.note = std::string("GLPK's double and exact simplex disagree: ") +
                (rounded.solved ? OutcomeName(rounded.outcome) : rounded.note.c_str()) + ", " +
                (exact.solved ? OutcomeName(exact.outcome) : exact.note.c_str());
    return none;
  }
  return exact;
}

struct TExactStats {
  int checked = 0;
  int proven = 0;
  int differFromGlpk = 0;                // problems of unknown outcome where GLPK's verdict differs
  std::map<std::string, int> notProven;  // by kind, float outcome and exact outcome
  int wrong = 0;  // answers of another outcome, or another optimum, than the planted one
  // With a limit (--exact-limit, --family hard) each exact part runs in a child process that
  // ends after `limit` seconds of processor time, and its processor time is taken.
  double limit = 0;
  double slowest = 0;
  std::string slowestWhere;
  int slow = 0;                   // exact parts of more than 2 s
  std::vector<std::string> late;  // problems whose exact part did not end within the limit
};

// The outcome of a checked exact answer.
TOutcome ExactOutcome(const TExactReply& answer) {
  return answer.outcome == TRunOutcome::Optimal      ? TOutcome::Optimum
         : answer.outcome == TRunOutcome::Infeasible ? TOutcome::Infeasible
                                                     : TOutcome::Unbounded;
}

// The exact answer of simplex-batch --exact for a problem file (`run`): a checked exact answer
// whose outcome is the one `p` was made for.
std::vector<std::string> CheckExact(const TProblemData& p, const TFileRun& run,
                                    const TReference& glpk, TExactStats& stats) {
  ++stats.checked;
  const TExactReply* answer = run.Exact();
  if (answer == nullptr) return {"no exact answer: the file does not read as a problem"};
  if (!answer->errorText.empty()) return {"no exact answer: " + answer->errorText};
  const TOutcome exact = ExactOutcome(*answer);
  if (answer->proven) {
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
    ++stats.wrong;
    return {std::string("the exact answer is ") + OutcomeName(exact) + ", the problem was made " +
            OutcomeName(p.expected)};
  }
  const long double z = answer->objective.value;
  // A planted optimum is exact; one given with a file holds to the digits written there.
  const long double tolerance = p.zGiven ? 1e-9L : 1e-15L;
  if (p.knownZ && std::fabs(z - p.z) > tolerance * std::fmax(1.0L, std::fabs(p.z))) {
    ++stats.wrong;
    return {Format("the exact optimum is %.18Lg, the planted one %.18Lg", z, p.z)};
  }
  return {};
}

// The exact part's faults join the check: no answer counts as an error, the rest as a wrong
// verdict.
void AddExactFaults(const std::vector<std::string>& faults, TCheck& check) {
  for (const std::string& fault : faults) {
    check.Add(fault.rfind("no exact answer", 0) == 0 ? TFault::Malformed : TFault::WrongVerdict,
              "exact: " + fault);
  }
}

// Where nothing is planted, a checked exact answer (its certificate verified in rational
// arithmetic against the problem as read) proves the outcome, and the optimum at an optimum:
// it outranks GLPK's verdict, which misjudges some wide-range problems and some systems with
// redundant equations.
TReference Settle(const TProblemData& p, const TReference& glpk, const TFileRun* exactRun,
                  TStats& stats) {
  if (p.known || exactRun == nullptr || exactRun->Exact() == nullptr ||
      !exactRun->Exact()->errorText.empty()) {
    return glpk;
  }
  const TExactReply& answer = *exactRun->Exact();
  TReference proof;
  proof.solved = true;
  proof.proof = true;
  proof.outcome = ExactOutcome(answer);
  if (proof.outcome == TOutcome::Optimum) {
    proof.z = answer.objective.value;
    for (const TExactValue& xj : answer.x) proof.x.push_back(xj.value);
  }
  proof.note = std::string("; GLPK: ") + (glpk.solved ? OutcomeName(glpk.outcome) : glpk.note);
  if (!glpk.solved || glpk.outcome != proof.outcome) {
    ++stats.exactOverGlpk;
    if (glpk.solved) ++stats.glpkOff;
  }
  return proof;
}

// Our run on the problem file `path` judged (Compare). The exact answer is asked for with
// `exact`, and wherever nothing is planted and GLPK does not confirm our outcome: then it, not
// GLPK, is the reference.
TCheck Judge(const TProblemData& p, const std::string& path, const TReference& glpk,
             const std::string& name, bool exact, TStats& stats, TExactStats& exactStats) {
  const TOurRun ours = RunOurs(path, p.n);
  if (ours.decidedExactly) ++stats.decidedExactly;
  if (ours.correctedExactly) ++stats.correctedExactly;
  const bool disputed = !p.known && ours.completed && ours.outcomeShown &&
                        (!glpk.solved || glpk.outcome != ours.outcome);
  std::optional<TFileRun> exactRun;
  if ((exact || disputed) && exactStats.limit > 0) {
    TTimedExact timed = RunFileWithin(path, exactStats.limit);
    exactRun = std::move(timed.run);
    if (!exactRun) exactStats.late.push_back(name);
    if (timed.seconds > 2) ++exactStats.slow;
    if (timed.seconds > exactStats.slowest) {
      exactStats.slowest = timed.seconds;
      exactStats.slowestWhere = name;
    }
  } else if (exact || disputed) {
    TInProcessExactSolver inProcess;
    exactRun = RunFile(path, &inProcess, &inProcess);
  }
  TCheck check =
      Compare(p, ours, Settle(p, glpk, exactRun ? &*exactRun : nullptr, stats), name, stats);
  if (exact && exactRun) AddExactFaults(CheckExact(p, *exactRun, glpk, exactStats), check);
  return check;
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

void Report(const char* label, const std::string& what, const std::string& replay,
            const std::string& kept, const TCheck& check) {
  std::printf("%s %s\n  replay: %s\n  problem file: %s\n", label, what.c_str(), replay.c_str(),
              kept.c_str());
  for (const auto& note : check.notes) std::printf("  - %s\n", note.c_str());
}

// Whether `p` fails the check.
bool Fails(const TProblemData& p, const TTempDir& work) {
  const std::string path = work.File("shrink.txt");
  WriteBytes(path, ProblemFileText(p));
  TStats stats;
  TExactStats exactStats;
  return Judge(p, path, Reference(p), "shrink", false, stats, exactStats).fault >
         TFault::IterationCap;
}

// Greedy reduction: drop single rows, then single columns, while the problem still fails.
int Shrink(const std::string& path, const std::string& keep, const TTempDir& work) {
  TProblemData p = ReadSimpleProblemFile(path);
  if (!Fails(p, work)) {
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
      if (Fails(q, work)) {
        p = q;
        smaller = true;
      }
    }
    for (int j = p.n - 1; j >= 0; --j) {
      TProblemData q = p;
      for (auto& row : q.A) row.erase(row.begin() + j);
      q.c.erase(q.c.begin() + j);
      --q.n;
      if (Fails(q, work)) {
        p = q;
        smaller = true;
      }
    }
  }
  p.remark = "shrunk from " + std::filesystem::path(path).filename().string();
  const std::string out = keep + "/shrunk.txt";
  WriteBytes(out, ProblemFileText(p));
  TStats stats;
  TExactStats exactStats;
  WriteBytes(work.File("shrink.txt"), ProblemFileText(p));
  const TCheck check =
      Judge(p, work.File("shrink.txt"), Reference(p), out, false, stats, exactStats);
  std::printf("%s: m = %d, n = %d\n", out.c_str(), p.m, p.n);
  for (const auto& note : check.notes) std::printf("  - %s\n", note.c_str());
  return 0;
}

// FILE=Z, FILE=optimum, FILE=infeasible or FILE=unbounded: what is known of the file's problem.
bool TakeExpectation(const std::string& expectation, TProblemData& p) {
  if (expectation.empty()) return true;
  p.known = true;
  if (expectation == "optimum") {
    p.expected = TOutcome::Optimum;
  } else if (expectation == "infeasible") {
    p.expected = TOutcome::Infeasible;
  } else if (expectation == "unbounded") {
    p.expected = TOutcome::Unbounded;
  } else {
    char* end = nullptr;
    p.z = std::strtold(expectation.c_str(), &end);
    if (end == expectation.c_str() || *end != '\0') return false;
    p.expected = TOutcome::Optimum;
    p.knownZ = true;
    p.zGiven = true;
  }
  return true;
}

void PrintSummary(const TStats& stats, std::uint64_t seed, std::uint64_t seeds, bool glpkOnly) {
  std::printf("crosscheck: seeds %llu..%llu, %d problems checked (",
              static_cast<unsigned long long>(seed),
              static_cast<unsigned long long>(seed + (seeds > 0 ? seeds - 1 : 0)), stats.problems);
  const char* separator = "";
  for (const auto& [name, number] : stats.ranges) {
    std::printf("%s%s %d", separator, name.c_str(), number);
    separator = ", ";
  }
  std::printf(";");
  for (const auto& [name, number] : stats.kinds) std::printf(" %s %d", name.c_str(), number);
  std::printf(")\n  outcomes:");
  for (const auto& [name, number] : stats.outcomes) std::printf(" %s %d", name.c_str(), number);
  const auto count = [&](TFault fault) {
    const auto found = stats.faults.find(fault);
    return found == stats.faults.end() ? 0 : found->second;
  };
  if (glpkOnly) {
    std::printf("\n  GLPK missing the planted outcome: %d\n", count(TFault::WrongVerdict));
    return;
  }
  std::printf(
      "\n  judged by the planted outcome %d (of these, optima with a planted value %d), by GLPK "
      "%d, by a checked exact answer %d (GLPK differing or without verdict %d); GLPK without "
      "verdict or refuted %d\n",
      stats.plantedOutcome, stats.plantedZ, stats.glpkReference, stats.exactReference,
      stats.exactOverGlpk, stats.glpkOff);
  std::printf("  wrong optima: %d\n  wrong verdicts: %d\n  malformed output or errors: %d\n",
              count(TFault::WrongOptimum), count(TFault::WrongVerdict), count(TFault::Malformed));
  std::printf("  worst objective gap (relative): %.3Lg%s%s\n", stats.worstZ,
              stats.worstZWhere.empty() ? "" : " at ", stats.worstZWhere.c_str());
  std::printf("  worst infeasibility of a listed solution (relative): %.3Lg%s%s\n",
              stats.worstResidual, stats.worstResidualWhere.empty() ? "" : " at ",
              stats.worstResidualWhere.c_str());
  std::printf("  runs ended at the iteration cap on a problem with an answer: %d\n",
              count(TFault::IterationCap));
  for (const auto& run : stats.capRuns) std::printf("    %s\n", run.c_str());
  std::printf(
      "  runs decided by the exact solver: %d (of these, the float outcome corrected: %d)\n",
      stats.decidedExactly, stats.correctedExactly);
  std::printf("  wide-range runs ended \"Numerisch instabil\" on a problem with an answer: %d\n",
              count(TFault::Unstable));
  for (const auto& run : stats.unstableRuns) std::printf("    %s\n", run.c_str());
}

int Usage() {
  std::fputs(
      "usage: crosscheck [--seed S] [--seeds R] [--count N] [--first K] [--keep DIR]\n"
      "                  [--verbose] [--glpk-only] [--exact] [--no-wide-range]\n"
      "                  [--family ordinary|hard|wide] [--exact-limit SECONDS]\n"
      "                  [FILE[=Z|=optimum|=infeasible|=unbounded]]...\n"
      "       crosscheck --write DIR [--seed S] [--seeds R] [--count N] [--first K]\n"
      "                  [--no-wide-range] [--family ordinary|hard|wide]\n"
      "       crosscheck --shrink FILE [--keep DIR]\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char* argv[]) {
  std::uint64_t seed = 1;
  std::uint64_t seeds = 1;
  std::uint64_t count = 0;
  std::uint64_t first = 0;
  std::string keep = ".";
  bool verbose = false;
  bool glpkOnly = false;  // the generator's own check: GLPK against the construction
  bool noWide = false;    // only the problems of the other ranges
  bool exact = false;     // also the exact answer of simplex-batch --exact
  bool hard = false;      // the hard families (hard_families.h) instead of the ordinary problems
  bool wide = false;      // the wide-exponent family (hard_families.h), judged like the hard ones
  double exactLimit = 0;  // > 0: the exact part in a child process, ended after so many seconds
  std::string write;      // only write the problem files there, solve nothing
  std::string shrink;
  std::vector<std::string> files;
  for (int k = 1; k < argc; ++k) {
    const std::string arg = argv[k];
    const bool hasValue = k + 1 < argc;
    if (arg == "--seed" && hasValue) {
      seed = std::strtoull(argv[++k], nullptr, 0);
    } else if (arg == "--seeds" && hasValue) {
      seeds = std::strtoull(argv[++k], nullptr, 0);
    } else if (arg == "--count" && hasValue) {
      count = std::strtoull(argv[++k], nullptr, 0);
    } else if (arg == "--first" && hasValue) {
      first = std::strtoull(argv[++k], nullptr, 0);
    } else if (arg == "--keep" && hasValue) {
      keep = argv[++k];
    } else if (arg == "--verbose") {
      verbose = true;
    } else if (arg == "--no-wide-range") {
      noWide = true;
    } else if (arg == "--glpk-only") {
      glpkOnly = true;
    } else if (arg == "--exact") {
      exact = true;
    } else if (arg == "--family" && hasValue) {
      const std::string family = argv[++k];
      if (family != "hard" && family != "ordinary" && family != "wide") return Usage();
      hard = family != "ordinary";
      wide = family == "wide";
    } else if (arg == "--exact-limit" && hasValue) {
      exactLimit = std::strtod(argv[++k], nullptr);
    } else if (arg == "--write" && hasValue) {
      write = argv[++k];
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
  // The hard families are judged by their plant or the checked exact answer, never by GLPK,
  // each exact part within a limit (40 s unless given).
  if (hard) exact = true;
  exactStats.limit = exactLimit > 0 ? exactLimit : hard ? 40 : 0;
  int failed = 0;
  const std::string problemPath = work.File("problem.txt");
  for (std::uint64_t s = seed; s < seed + seeds; ++s) {
    for (std::uint64_t k = first; k < first + count; ++k) {
      const THardProblem drawn = wide ? GenerateWideExponentProblem(s, k)
                                 : hard
                                     ? GenerateHardProblem(s, k)
                                     : THardProblem{GenerateProblem(s, k), "", THardFamily::Scaled};
      const TProblemData& p = drawn.data;
      if (noWide && p.range == TValueRange::Wide && !hard) continue;
      const std::string text = hard ? drawn.text : ProblemFileText(p);
      const std::string fileName = std::string(wide   ? "wide-"
                                               : hard ? "hard-"
                                                      : "crosscheck-") +
                                   std::to_string(s) + "-" + std::to_string(k) + ".txt";
      if (!write.empty()) {
        std::filesystem::create_directories(write, ignored);
        WriteBytes(write + "/" + fileName, text);
        continue;
      }
      const std::string name = "seed " + std::to_string(s) + " problem " + std::to_string(k);
      WriteBytes(problemPath, text);
      TReference notAsked;
      notAsked.note = "GLPK not asked";
      const TReference ref = glpkOnly ? SolveWithGlpkSimplex(p) : hard ? notAsked : Reference(p);
      TCheck check;
      if (glpkOnly) {
        if (!ref.solved || (p.known && ref.outcome != p.expected)) {
          check.Add(TFault::WrongVerdict,
                    std::string("made to be ") + OutcomeName(p.expected) + ", GLPK finds " +
                        (ref.solved ? OutcomeName(ref.outcome) : ref.note.c_str()));
        }
        stats.outcomes[ref.solved ? OutcomeName(ref.outcome) : "none"]++;
        if (!p.witness.empty() && !Satisfies(p, p.witness)) {
          check.Add(TFault::Malformed, "the witness x0 does not satisfy A.x0 = b exactly");
        }
      } else {
        check = Judge(p, problemPath, ref, name, exact, stats, exactStats);
        if (verbose && !ref.solved) {
          std::printf("GLPK gives no verdict on %s (%s): %s\n", name.c_str(), p.remark.c_str(),
                      ref.note.c_str());
        }
      }
      ++stats.problems;
      stats.kinds[KindName(p.kind)]++;
      stats.ranges[hard                           ? HardFamilyName(drawn.family)
                   : p.range == TValueRange::Wide ? "wide-range"
                                                  : "other"]++;
      if (check.fault == TFault::None) continue;
      stats.faults[check.fault]++;
      const std::string kept = keep + "/" + fileName;
      const std::string what = name + " (" + p.remark + ", m = " + std::to_string(p.m) +
                               ", n = " + std::to_string(p.n) + ")";
      const std::string replay = std::string("crosscheck ") +
                                 (wide   ? "--family wide "
                                  : hard ? "--family hard "
                                         : "") +
                                 "--seed " + std::to_string(s) + " --first " + std::to_string(k) +
                                 " --count 1";
      if (check.fault == TFault::IterationCap) {
        stats.capRuns.push_back(what + ": " + check.notes.front() + "; replay: " + replay);
        if (verbose) WriteBytes(kept, text);
        continue;
      }
      if (check.fault == TFault::Unstable) {
        stats.unstableRuns.push_back(what + "; replay: " + replay);
        WriteBytes(kept, text);
        continue;
      }
      // The generator's own check lists GLPK's misses without failing: the construction is
      // exact, GLPK's double precision is not.
      if (glpkOnly && check.fault == TFault::WrongVerdict) {
        if (verbose) Report("GLPK MISSES", what, replay, kept, check);
        continue;
      }
      ++failed;
      WriteBytes(kept, text);
      Report("FAIL", what, replay, kept, check);
    }
    if (seeds > 1 && count > 0 && write.empty()) {
      // A line per seed, so that a long soak shows where it stands.
      std::printf("seed %llu done: %d problems so far, %d failed, %d at the iteration cap\n",
                  static_cast<unsigned long long>(s), stats.problems, failed,
                  stats.faults.count(TFault::IterationCap) != 0
                      ? stats.faults.at(TFault::IterationCap)
                      : 0);
      std::fflush(stdout);
    }
  }
  if (!write.empty()) return 0;

  for (const auto& given : files) {
    const auto equals = given.find('=');
    const std::string path = given.substr(0, equals);
    TProblemData p;
    try {
      p = ReadSimpleProblemFile(path);
    } catch (const std::exception& e) {
      std::printf("FAIL %s: %s\n", path.c_str(), e.what());
      ++failed;
      continue;
    }
    if (!TakeExpectation(equals == std::string::npos ? "" : given.substr(equals + 1), p)) {
      return Usage();
    }
    // Run on a copy, so that the run log is written in the work folder.
    const std::string copy = work.File(std::filesystem::path(path).filename().string());
    std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
    const TReference ref = Reference(p);
    TCheck check = Judge(p, copy, ref, path, exact, stats, exactStats);
    ++stats.problems;
    stats.ranges["file"]++;
    if (check.fault == TFault::None) continue;
    stats.faults[check.fault]++;
    // A given file is kept for its outcome: ending at the iteration cap fails it too.
    if (check.fault == TFault::IterationCap)
      stats.capRuns.push_back(path + ": " + check.notes.front());
    ++failed;
    Report("FAIL", path, "crosscheck " + given, path, check);
  }

  PrintSummary(stats, seed, count > 0 ? seeds : 0, glpkOnly);
  if (exact) {
    std::printf("  exact: %d answers checked, %d proven, %d not proven;", exactStats.checked,
                exactStats.proven, exactStats.checked - exactStats.proven);
    for (const auto& [what, number] : exactStats.notProven) {
      std::printf(" %s %d;", what.c_str(), number);
    }
    std::printf(" GLPK differs on problems of unknown outcome %d\n", exactStats.differFromGlpk);
    std::printf("  exact answers other than the planted outcome or optimum: %d\n",
                exactStats.wrong);
    if (exactStats.limit > 0) {
      std::printf(
          "  exact part (processor time): slowest %.2f s%s%s, %d slower than 2 s, %zu not within "
          "%g s\n",
          exactStats.slowest, exactStats.slowestWhere.empty() ? "" : " at ",
          exactStats.slowestWhere.c_str(), exactStats.slow, exactStats.late.size(),
          exactStats.limit);
      for (const auto& late : exactStats.late) std::printf("    %s\n", late.c_str());
    }
  }
  return failed > 0 ? 1 : 0;
}
