// Random problems in general form, written as LP and as MPS files: read back, converted, solved
// by the tool (the Start command's float run on the standard-form file, and the exact answer
// mapped back and checked against the problem as written) and by glpsol (GLPK's exact simplex)
// on the same file. Status and objective agree; the float run's values, mapped back, satisfy
// the rows and bounds as written; the exact certificates prove the answer in the original form.
// The file is also run through a press of Start (conversion, run, answer as written): its
// objective as written agrees, and its duals from the final basis prove the optimum.
//
// GLPK's MPS reader knows no OBJSENSE section and takes the objective row's right-hand side as
// the objective constant itself, where the documented convention (ours) takes its negative; the
// MPS files here therefore minimise, and the comparison allows for the constant's sign.
// GLPK's LP reader takes no objective constant and no ranges; the LP files have neither.
//
// The seed is fixed (SIMPLEX_GENERAL_SEED overrides it), so a failing problem can be replayed.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>

#include "exact/exact_solver.h"
#include "general/answer_map.h"
#include "general/lp_reader.h"
#include "general/mps_reader.h"
#include "general/original_check.h"
#include "general/problem_text.h"
#include "general/standard_form.h"
#include "run/general_press.h"
#include "run/headless_window.h"
#include "tests/crosscheck/our_run.h"
#include "tests/general/problem_writers.h"
#include "tests/support/test_files.h"

namespace {

constexpr int ProblemsPerFormat = 500;

class TGenerator {
 public:
  explicit TGenerator(std::uint64_t seed) : rng_(seed) {}

  int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
  bool Chance(int percent) { return Int(1, 100) <= percent; }
  // Small decimals: integers, tenths and quarters.
  mpq_class Decimal(int low, int high) {
    const int kind = Int(0, 9);
    if (kind < 6) return Int(low, high);
    mpq_class value(Int(low * 10, high * 10), 10);
    if (kind >= 8) value = mpq_class(Int(low * 4, high * 4), 4);
    value.canonicalize();
    return value;
  }
  mpq_class NonZero(int size) {
    mpq_class value;
    do value = Decimal(-size, size);
    while (value == 0);
    return value;
  }

  TGeneralProblem Problem(bool lp);

 private:
  std::mt19937_64 rng_;
};

TGeneralProblem TGenerator::Problem(bool lp) {
  TGeneralProblem p;
  p.maximize = lp && Chance(50);
  if (!lp && Chance(50)) p.objectiveConstant = NonZero(20);
  const int n = Int(1, 7);
  const int m = Int(1, 7);
  const bool planted = Chance(75);
  std::vector<mpq_class> x0(static_cast<std::size_t>(n));
  for (int j = 0; j < n; ++j) {
    TGeneralVariable v;
    v.name = "x" + std::to_string(j + 1);
    v.cost = Chance(20) ? mpq_class(0) : NonZero(9);
    mpq_class& x = x0[static_cast<std::size_t>(j)];
    const int kind = Int(1, 100);
    if (kind <= 35) {
      x = Chance(40) ? mpq_class(0) : Decimal(0, 5);
    } else if (kind <= 50) {
      v.lower = NonZero(5);
      x = v.lower + (Chance(40) ? mpq_class(0) : Decimal(0, 5));
    } else if (kind <= 65) {
      v.lower = Decimal(-5, 5);
      v.hasUpper = true;
      v.upper = v.lower + Decimal(1, 8);
      x = v.lower + (v.upper - v.lower) * Int(0, 4) / 4;
    } else if (kind <= 73) {
      v.lower = v.upper = Decimal(-5, 5);
      v.hasUpper = true;
      x = v.lower;
    } else if (kind <= 85) {
      v.hasLower = false;
      x = Decimal(-5, 5);
    } else if (kind <= 95) {
      v.hasLower = false;
      v.hasUpper = true;
      v.upper = Decimal(-5, 5);
      x = v.upper - (Chance(40) ? mpq_class(0) : Decimal(0, 5));
    } else {
      v.hasUpper = true;
      v.upper = Decimal(0, 8);
      x = v.upper * Int(0, 2) / 2;
    }
    p.variables.push_back(v);
  }
  for (int i = 0; i < m; ++i) {
    TGeneralRow row;
    row.name = "r" + std::to_string(i + 1);
    mpq_class t;
    for (int j = 0; j < n; ++j) {
      if (!Chance(60)) continue;
      const mpq_class a = NonZero(9);
      row.terms.emplace_back(j, a);
      t += a * x0[static_cast<std::size_t>(j)];
    }
    if (!planted) t = Decimal(-10, 10);
    const int kind = Int(1, 100);
    const auto slack = [&] { return Chance(40) ? mpq_class(0) : Decimal(0, 4); };
    if (kind <= 35 || (lp && kind > 80)) {
      row.kind = TRowKind::Less;
      row.lower = row.upper = t + slack();
    } else if (kind <= 65) {
      row.kind = TRowKind::Greater;
      row.lower = row.upper = t - slack();
    } else if (kind <= 80) {
      row.kind = TRowKind::Equal;
      row.lower = row.upper = t;
    } else {
      row.kind = TRowKind::Range;
      row.lower = t - slack();
      row.upper = t + slack();
      if (row.lower == row.upper) row.upper += 1;
    }
    p.rows.push_back(row);
  }
  return p;
}

void ExpectSameProblem(const TGeneralProblem& want, const TGeneralProblem& got) {
  ASSERT_EQ(want.variables.size(), got.variables.size());
  ASSERT_EQ(want.rows.size(), got.rows.size());
  EXPECT_EQ(want.maximize, got.maximize);
  EXPECT_EQ(want.objectiveConstant, got.objectiveConstant);
  for (std::size_t j = 0; j < want.variables.size(); ++j) {
    const TGeneralVariable& a = want.variables[j];
    const TGeneralVariable& b = got.variables[j];
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.cost, b.cost);
    EXPECT_EQ(a.hasLower, b.hasLower);
    EXPECT_EQ(a.hasUpper, b.hasUpper);
    if (a.hasLower) {
      EXPECT_EQ(a.lower, b.lower) << a.name;
    }
    if (a.hasUpper) {
      EXPECT_EQ(a.upper, b.upper) << a.name;
    }
  }
  for (std::size_t i = 0; i < want.rows.size(); ++i) {
    const TGeneralRow& a = want.rows[i];
    const TGeneralRow& b = got.rows[i];
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.kind, b.kind) << a.name;
    EXPECT_TRUE(a.terms == b.terms) << a.name;
    if (a.HasLower()) {
      EXPECT_EQ(a.lower, b.lower) << a.name;
    }
    if (a.HasUpper()) {
      EXPECT_EQ(a.upper, b.upper) << a.name;
    }
  }
}

long double ToLongDouble(const mpq_class& value) {
  return std::strtold(value.get_num().get_str().c_str(), nullptr) /
         std::strtold(value.get_den().get_str().c_str(), nullptr);
}

// The float run's values of the standard form's columns, mapped back: within every bound and
// row as written, up to the 15 digits of the listing.
void ExpectFeasibleAsWritten(const TGeneralProblem& p, const TStandardForm& form,
                             const std::vector<long double>& columns) {
  std::vector<long double> x(p.variables.size());
  for (std::size_t j = 0; j < x.size(); ++j) {
    x[j] = ToLongDouble(form.variables[j].shift);
    for (const auto& [column, sign] : form.variables[j].columns) {
      x[j] += static_cast<long double>(sign) * columns[static_cast<std::size_t>(column)];
    }
    const TGeneralVariable& v = p.variables[j];
    const long double tolerance = 1E-9L * (1 + std::fabs(x[j]));
    if (v.hasLower) {
      EXPECT_GE(x[j], ToLongDouble(v.lower) - tolerance) << v.name;
    }
    if (v.hasUpper) {
      EXPECT_LE(x[j], ToLongDouble(v.upper) + tolerance) << v.name;
    }
  }
  for (const TGeneralRow& row : p.rows) {
    long double value = 0;
    long double size = 1;
    for (const auto& [j, coefficient] : row.terms) {
      const long double term = ToLongDouble(coefficient) * x[static_cast<std::size_t>(j)];
      value += term;
      size += std::fabs(term);
    }
    const long double tolerance = 1E-9L * size;
    if (row.HasLower()) {
      EXPECT_GE(value, ToLongDouble(row.lower) - tolerance) << row.name;
    }
    if (row.HasUpper()) {
      EXPECT_LE(value, ToLongDouble(row.upper) + tolerance) << row.name;
    }
  }
}

// The float run's duals as written, from its final basis: signs as the rows and bounds allow
// (up to rounding), and a dual bound that meets the objective as written.
void ExpectFloatDualsProveTheOptimum(const TGeneralProblem& p, const TFloatOriginal& answer) {
  ASSERT_EQ(answer.dual.size(), p.rows.size());
  const long double sense = p.maximize ? -1 : 1;
  long double bound = sense * ToLongDouble(p.objectiveConstant);
  long double size = 1 + std::fabs(answer.objective);
  std::vector<long double> d(p.variables.size());
  for (std::size_t j = 0; j < d.size(); ++j) d[j] = sense * ToLongDouble(p.variables[j].cost);
  for (std::size_t i = 0; i < p.rows.size(); ++i) {
    const TGeneralRow& row = p.rows[i];
    const long double y = sense * answer.dual[i];
    for (const auto& [j, coefficient] : row.terms) {
      d[static_cast<std::size_t>(j)] -= ToLongDouble(coefficient) * y;
    }
    if (y > 1E-9L) {
      ASSERT_TRUE(row.HasLower()) << row.name;
      bound += y * ToLongDouble(row.lower);
    } else if (y < -1E-9L) {
      ASSERT_TRUE(row.HasUpper()) << row.name;
      bound += y * ToLongDouble(row.upper);
    }
    size += std::fabs(y) *
            (1 + std::fabs(ToLongDouble(row.lower)) + std::fabs(ToLongDouble(row.upper)));
  }
  for (std::size_t j = 0; j < d.size(); ++j) {
    const TGeneralVariable& v = p.variables[j];
    if (d[j] > 1E-9L) {
      ASSERT_TRUE(v.hasLower) << v.name;
      bound += d[j] * ToLongDouble(v.lower);
    } else if (d[j] < -1E-9L) {
      ASSERT_TRUE(v.hasUpper) << v.name;
      bound += d[j] * ToLongDouble(v.upper);
    }
    size +=
        std::fabs(d[j]) * (1 + std::fabs(ToLongDouble(v.lower)) + std::fabs(ToLongDouble(v.upper)));
  }
  EXPECT_LE(std::fabs(bound - sense * answer.objective), 1E-9L * size);
}

struct TGlpsol {
  TExactStatus status = TExactStatus::Optimal;
  long double objective = 0;
  std::string failure;
};

TGlpsol RunGlpsol(const std::string& path, bool lp) {
  TGlpsol result;
  const std::string solution = path + ".sol";
  const std::string command = std::string(SIMPLEX_GLPSOL) + (lp ? " --lp '" : " --freemps '") +
                              path + "' --exact -w '" + solution + "' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) {
    result.failure = "glpsol failed on " + path;
    return result;
  }
  std::ifstream in(solution);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("s bas ", 0) != 0) continue;
    std::istringstream fields(line.substr(6));
    int rows = 0;
    int columns = 0;
    std::string primal;
    std::string dual;
    std::string objective;
    fields >> rows >> columns >> primal >> dual >> objective;
    result.objective = std::strtold(objective.c_str(), nullptr);
    if (primal == "f" && dual == "f") {
      result.status = TExactStatus::Optimal;
    } else if (primal == "n") {
      result.status = TExactStatus::Infeasible;
    } else if (primal == "f" && dual == "n") {
      result.status = TExactStatus::Unbounded;
    } else {
      result.failure = "glpsol status " + primal + " " + dual;
    }
    return result;
  }
  result.failure = "no solution line from glpsol";
  return result;
}

TOutcome OutcomeOf(TExactStatus status) {
  return status == TExactStatus::Optimal      ? TOutcome::Optimum
         : status == TExactStatus::Infeasible ? TOutcome::Infeasible
                                              : TOutcome::Unbounded;
}

std::uint64_t Seed() {
  const char* text = std::getenv("SIMPLEX_GENERAL_SEED");
  return text != nullptr ? std::strtoull(text, nullptr, 10) : 20261217u;
}

class GeneralProperty : public ::testing::TestWithParam<bool> {};

TEST_P(GeneralProperty, ToolAndGlpsolAgreeOnTheSameFile) {
  const bool lp = GetParam();
  const std::uint64_t seed = Seed() * 2 + (lp ? 1 : 0);
  TGenerator generator(seed);
  const TTempDir folder("simplex-general");
  int counts[3] = {0, 0, 0};
  for (int k = 0; k < ProblemsPerFormat; ++k) {
    SCOPED_TRACE("seed " + std::to_string(seed) + ", problem " + std::to_string(k));
    const TGeneralProblem written = generator.Problem(lp);
    const std::string path = folder.File("p" + std::to_string(k) + (lp ? ".lp" : ".mps"));
    WriteBytes(path, lp ? LpText(written) : MpsText(written, false));
    const TGeneralProblem p = lp ? ReadLpFile(path) : ReadMpsFile(path);
    ExpectSameProblem(written, p);
    const TStandardForm form = ConvertToStandardForm(p);
    const TExactAnswer exact = SolveExact(form.problem, nullptr);
    const TOriginalAnswer answer = MapAnswer(p, form, exact);
    ASSERT_NO_THROW(VerifyOriginalAnswer(p, answer)) << path;
    ++counts[static_cast<int>(answer.status)];

    const TGlpsol glpsol = RunGlpsol(path, lp);
    ASSERT_EQ(glpsol.failure, "");
    EXPECT_EQ(glpsol.status, answer.status) << (lp ? LpText(written) : MpsText(written, false));
    if (glpsol.status == TExactStatus::Optimal && answer.status == TExactStatus::Optimal) {
      // GLPK's constant is the negative of ours (see above).
      const long double theirs = glpsol.objective + 2 * ToLongDouble(p.objectiveConstant);
      const long double ours = ToLongDouble(answer.objective);
      EXPECT_LE(std::fabs(ours - theirs), 1E-9L * (1 + std::fabs(ours)))
          << static_cast<double>(ours) << " " << static_cast<double>(theirs);
    }

    const std::string standard = folder.File("p" + std::to_string(k) + ".txt");
    WriteBytes(standard, StandardProblemText(p, form));
    const TOurRun run = RunOurs(standard, form.problem.n);
    ASSERT_TRUE(run.completed) << run.error;
    EXPECT_TRUE(run.faults.empty());
    EXPECT_EQ(run.outcome, OutcomeOf(answer.status));
    if (run.outcome == TOutcome::Optimum && answer.status == TExactStatus::Optimal) {
      EXPECT_LE(std::fabs(run.zShown - ToLongDouble(exact.objective)),
                5E-4L + 1E-12L * (1 + std::fabs(run.zShown)));
      ExpectFeasibleAsWritten(p, form, run.x);
    }

    // The same file through a press of Start: the answer as written agrees with the exact one,
    // and its duals prove the optimum.
    TGeneralPress press;
    TFixedChooser chooser(path);
    TLinePanel panel;
    TFocusCounter focus;
    RunStartCommand(chooser, panel, focus, nullptr, nullptr, &press);
    EXPECT_EQ(press.Answer().status, answer.status);
    if (press.Answer().status == TExactStatus::Optimal && answer.status == TExactStatus::Optimal) {
      const long double exactObjective = ToLongDouble(answer.objective);
      EXPECT_LE(std::fabs(press.Answer().objective - exactObjective),
                1E-9L * (1 + std::fabs(exactObjective)));
      ExpectFloatDualsProveTheOptimum(p, press.Answer());
    }
    if (HasFatalFailure()) return;
  }
  std::cout << (lp ? "LP" : "MPS") << ": " << ProblemsPerFormat << " problems, " << counts[0]
            << " optimal, " << counts[1] << " infeasible, " << counts[2] << " unbounded\n";
}

INSTANTIATE_TEST_SUITE_P(Formats, GeneralProperty, ::testing::Values(true, false),
                         [](const auto& param) { return param.param ? "Lp" : "Mps"; });

}  // namespace
