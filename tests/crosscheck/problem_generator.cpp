/*
 * Builds random linear programs, min c.x subject to A.x = b and x >= 0, most kinds of them with an
 * outcome fixed by construction, and writes and reads them as text. GenerateProblem draws sizes,
 * kind and number range, then Fill constructs the data, AddRedundantRows appends dependent
 * equations and NegateAndShuffleRows disguises the structure without changing the solutions. One
 * TRandom runs through all these steps, so adding, dropping or moving a draw changes the problems
 * that a given seed produces. ProblemFileText writes the numbers so that they read back unchanged,
 * and ReadSimpleProblemFile reads that layout.
 */
#include "tests/crosscheck/problem_generator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace {

// SplitMix64: spreads (seed, index) over the state of the generator.
std::uint64_t Mix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ULL;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
  return x ^ (x >> 31);
}

class TRandom {
 public:
  // Mixing the seed first lets neighbouring seeds start from unrelated engine states.
  explicit TRandom(std::uint64_t seed) : engine_(Mix(seed)) {}
  // A whole number in lo..hi (inclusive); the modulo bias is immaterial here.
  int Uniform(int lo, int hi) {
    // Needs hi >= lo, since hi = lo - 1 would make the divisor 0. Uniform(-9, 9) takes a remainder
    // in 0..18 and adds -9.
    return lo + static_cast<int>(engine_() % static_cast<std::uint64_t>(hi - lo + 1));
  }
  // Consumes one draw whatever the percentage, so changing a percentage does not by itself shift
  // the draws.
  bool Chance(int percent) { return Uniform(1, 100) <= percent; }

 private:
  std::mt19937_64 engine_;
};

// The round trip through double loses nothing exactly when the value fits; NaN gives false.
bool IsDouble(long double v) { return static_cast<long double>(static_cast<double>(v)) == v; }

// Draws the numbers of one problem in the chosen range. It holds the generator by reference, so
// its const methods still advance the caller's stream, and it must not outlive that generator.
struct TValues {
  TRandom& rnd;
  TValueRange range;
  int density;  // percent of nonzero coefficients

  // Gives k * 2^e, for example 3 and -2 give 0.75. Such values have few mantissa bits, so sums of
  // products of them mostly stay exact.
  static long double Dyadic(int k, int e) { return std::ldexp(static_cast<long double>(k), e); }
  // +-k * 2^e with 1 <= k <= 15 and e in lo..hi.
  long double Wide(int lo, int hi) const {
    const long double a = Dyadic(rnd.Uniform(1, 15), rnd.Uniform(lo, hi));
    return rnd.Chance(50) ? a : 0 - a;
  }
  long double Coefficient() const {
    // The density is an upper bound in the integer and dyadic ranges, because the draws below can
    // be 0 themselves: -9..9 holds 19 values, one of them 0.
    if (!rnd.Chance(density)) return 0;
    switch (range) {
      case TValueRange::Integers:
        return rnd.Uniform(-9, 9);
      case TValueRange::Dyadic:
        return Dyadic(rnd.Uniform(-99, 99), rnd.Uniform(-6, 4));
      case TValueRange::Wide:
        break;
    }
    return Wide(-6, 13);
  }
  long double Positive() const {
    // Each branch yields a value above 0. The constructions in Fill depend on it for the support
    // of x0, for the contradiction in infeasible problems and for the falling cost along the ray.
    switch (range) {
      case TValueRange::Integers:
        return rnd.Uniform(1, 5);
      case TValueRange::Dyadic:
        return Dyadic(rnd.Uniform(1, 99), rnd.Uniform(-4, 0));
      case TValueRange::Wide:
        break;
    }
    return Dyadic(rnd.Uniform(1, 15), rnd.Uniform(-4, 10));
  }
  // A right-hand side drawn at random (kinds Infeasible and Random).
  long double RightHandSide() const {
    switch (range) {
      case TValueRange::Integers:
        return rnd.Uniform(-20, 20);
      case TValueRange::Dyadic:
        return Coefficient();
      case TValueRange::Wide:
        break;
    }
    // The exponent reaches 26 here against 13 for coefficients, so a right-hand side can be as
    // large as 15 * 2^26.
    return rnd.Chance(10) ? 0 : Wide(-6, 26);
  }
  // Small whole multipliers add few bits to the combinations of rows; a 0 leaves its row out.
  long double Multiplier() const { return rnd.Uniform(-3, 3); }
};

using TMatrixData = std::vector<std::vector<long double>>;

TMatrixData RandomMatrix(const TValues& v, int m, int n) {
  TMatrixData A(static_cast<std::size_t>(m), std::vector<long double>(static_cast<std::size_t>(n)));
  for (auto& row : A) {
    for (auto& a : row) a = v.Coefficient();
  }
  return A;
}

// x must have as many entries as A has columns. No rows give an empty result.
std::vector<long double> Times(const TMatrixData& A, const std::vector<long double>& x) {
  std::vector<long double> b(A.size(), 0);
  for (std::size_t i = 0; i < A.size(); ++i) {
    for (std::size_t j = 0; j < x.size(); ++j) b[i] += A[i][j] * x[j];
  }
  return b;
}

// c = A^T.y + s with s >= 0: dual feasible, so min c.x over a nonempty region is bounded. With
// `x0` given, s(j) = 0 wherever x0(j) > 0, so that x0 is optimal (complementary slackness).
std::vector<long double> DualFeasibleCosts(const TValues& v, const TMatrixData& A, int n,
                                           int zeroSlackPercent,
                                           const std::vector<long double>* x0 = nullptr) {
  std::vector<long double> c(static_cast<std::size_t>(n), 0);
  // For feasible x, c.x = y.b + s.x >= y.b, whatever the signs in y. With the row (1, -3), y = 2
  // and slacks 0 and 5, the costs are (2, -1).
  for (const auto& row : A) {
    const long double y = v.Multiplier();
    for (std::size_t j = 0; j < c.size(); ++j) c[j] += y * row[j];
  }
  for (std::size_t j = 0; j < c.size(); ++j) {
    if (x0 != nullptr && (*x0)[j] != 0) continue;
    // A slack left at 0 where x0 is 0 can make further solutions optimal besides x0.
    if (!v.rnd.Chance(zeroSlackPercent)) c[j] += v.Positive();
  }
  return c;
}

// sum a(k) * b(k) when every product and every partial sum is exact in 80 bits.
bool ExactDot(const std::vector<long double>& a, const std::vector<long double>& b,
              long double& sum) {
  sum = 0;
  for (std::size_t k = 0; k < a.size(); ++k) {
    const long double product = a[k] * b[k];
    // fmal rounds only once, so it returns the part of the true product that rounding cut off.
    if (std::fmal(a[k], b[k], -product) != 0) return false;
    const long double next = sum + product;
    // `back` is what arrived of the product and next - back what arrived of the old sum; the two
    // leftovers together are the rounding error. Adding 1 to 2^64 in 80 bits gives 2^64 again, so
    // back is 0 and the leftover 1 is found. Compiler options that rearrange floating-point terms
    // would cancel this test. On false, `sum` holds only a partial sum.
    const long double back = next - sum;
    if ((sum - (next - back)) + (product - back) != 0) return false;
    sum = next;
  }
  return true;
}

// `planted`: kinds Optimal and Degenerate get costs for which x0 is optimal.
void Fill(TProblemData& p, TProblemKind kind, TRandom& rnd, int m, int n, TValueRange range,
          int density, bool planted) {
  const TValues v{rnd, range, density};
  p.range = range;
  const auto um = static_cast<std::size_t>(m);
  const auto un = static_cast<std::size_t>(n);
  p.kind = kind;
  // Random problems get no expected outcome, so `expected` may be used only where `known` is true.
  p.known = kind != TProblemKind::Random;
  switch (kind) {
    case TProblemKind::Optimal:
    case TProblemKind::Degenerate: {
      const bool degenerate = kind == TProblemKind::Degenerate;
      p.A = RandomMatrix(v, m, n);
      std::vector<long double> x0(un, 0);
      for (auto& x : x0) {
        if (!rnd.Chance(degenerate ? 80 : 30)) x = v.Positive();
      }
      if (degenerate) {
        // Rows that avoid the support of x0 get b(i) = 0.
        for (auto& row : p.A) {
          // These rows must be changed before b and c are computed, because both are derived from
          // A. A zero right-hand side puts basic variables at 0, which is what makes the vertex
          // degenerate.
          if (!rnd.Chance(50)) continue;
          for (std::size_t j = 0; j < un; ++j) {
            if (x0[j] != 0) row[j] = 0;
          }
        }
      }
      // Computing b from x0 >= 0 guarantees a feasible point; the costs then keep the objective
      // bounded, so an optimum exists.
      p.b = Times(p.A, x0);
      p.witness = x0;
      p.c = DualFeasibleCosts(v, p.A, n, degenerate ? 60 : 20, planted ? &x0 : nullptr);
      p.expected = TOutcome::Optimum;
      // Without planted costs x0 is merely feasible and its objective value proves nothing. With
      // them z is still used only if the dot product came out exact.
      p.knownZ = planted && ExactDot(p.c, x0, p.z);
      break;
    }
    case TProblemKind::Infeasible: {
      // Rows 1..m-1 at random, row m := s - sum y(i).row(i), b(m) := -t - sum y(i).b(i),
      // so that y^T.A = s >= 0 with y(m) = 1 while y^T.b = -t < 0.
      p.A = RandomMatrix(v, m, n);
      p.b.assign(um, 0);
      std::vector<long double> last(un, 0);
      // Needs m >= 1, as um - 1 would wrap otherwise. Example with one variable: row 1 is 3x = 5,
      // y = 2, s = 1, t = 2. The last row becomes 1 - 6 = -5 and its right-hand side -2 - 10 =
      // -12; twice row 1 plus the last row says x = -2, which x >= 0 forbids.
      long double lastB = -v.Positive();
      for (std::size_t j = 0; j < un; ++j) {
        if (!rnd.Chance(40)) last[j] = v.Positive();
      }
      for (std::size_t i = 0; i + 1 < um; ++i) {
        p.b[i] = v.RightHandSide();
        const long double y = v.Multiplier();
        for (std::size_t j = 0; j < un; ++j) last[j] -= y * p.A[i][j];
        lastB -= y * p.b[i];
      }
      p.A[um - 1] = last;
      p.b[um - 1] = lastB;
      p.c.assign(un, 0);
      for (auto& cj : p.c) cj = v.Coefficient();
      p.expected = TOutcome::Infeasible;
      break;
    }
    case TProblemKind::Unbounded: {
      // A ray r >= 0 with r(k) = 1 and A.r = 0, made by column k; c.r = -t < 0.
      p.A = RandomMatrix(v, m, n);
      // Needs n >= 1, since with n = 0 the range 0..-1 would divide by zero in Uniform.
      const auto k = static_cast<std::size_t>(rnd.Uniform(0, n - 1));
      std::vector<long double> r(un, 0);
      r[k] = 1;
      for (std::size_t j = 0; j < un; ++j) {
        if (j != k && rnd.Chance(30)) r[j] = rnd.Uniform(1, 3);
      }
      for (auto& row : p.A) {
        // With k = 1, r = (1, 1, 2) and a row holding 2 and 3 beside column k, the entry becomes
        // -(2 + 6) = -8, and 2 - 8 + 6 = 0.
        row[k] = 0;
        for (std::size_t j = 0; j < un; ++j) {
          if (j != k) row[k] -= row[j] * r[j];
        }
      }
      std::vector<long double> x0(un, 0);
      for (auto& x : x0) {
        if (!rnd.Chance(30)) x = v.Positive();
      }
      // Must follow the rewriting of column k. From the feasible x0 one can then go any distance
      // along r without leaving the region.
      p.b = Times(p.A, x0);
      p.witness = x0;
      p.c.assign(un, 0);
      long double cr = 0;
      for (std::size_t j = 0; j < un; ++j) {
        if (j == k) continue;
        p.c[j] = v.Coefficient();
        cr += p.c[j] * r[j];
      }
      // As r(k) = 1, this cancels the other costs along the ray: if they sum to 4 and t = 3, the
      // entry is -7 and c.r = -3.
      p.c[k] = -v.Positive() - cr;
      p.expected = TOutcome::Unbounded;
      break;
    }
    case TProblemKind::Random: {
      p.A = RandomMatrix(v, m, n);
      p.b.assign(um, 0);
      p.c.assign(un, 0);
      for (auto& bi : p.b) bi = v.RightHandSide();
      for (auto& cj : p.c) cj = v.Coefficient();
      break;
    }
  }
}

// Appends rows implied by the others (a copy, a multiple, or the sum of two rows) and their
// right-hand sides: the feasible set stays the same, the matrix loses full row rank.
void AddRedundantRows(TProblemData& p, TRandom& rnd, int extra) {
  // Fixed before the loop, so source rows come only from the original ones and not from rows
  // appended here.
  const int base = p.m;
  for (int e = 0; e < extra; ++e) {
    const auto i = static_cast<std::size_t>(rnd.Uniform(0, base - 1));
    const auto k = static_cast<std::size_t>(rnd.Uniform(0, base - 1));
    const int how = rnd.Uniform(0, 2);
    // Factors -2 and 0.5 change only sign and exponent, so a multiple needs no more mantissa bits
    // than its source. The sum may pick the same row twice and is then its double.
    const long double f = how == 1 ? (rnd.Chance(50) ? -2.0L : 0.5L) : 1.0L;
    std::vector<long double> row = p.A[i];
    long double rhs = p.b[i];
    for (auto& a : row) a *= f;
    rhs *= f;
    if (how == 2) {
      for (std::size_t j = 0; j < row.size(); ++j) row[j] += p.A[k][j];
      rhs += p.b[k];
    }
    p.A.push_back(row);
    p.b.push_back(rhs);
    ++p.m;
  }
}

// Negating both sides of an equation, or reordering equations, changes neither the solutions nor
// the objective, so the expected outcome, witness and z stay valid.
void NegateAndShuffleRows(TProblemData& p, TRandom& rnd, int negatePercent) {
  for (int i = 0; i < p.m; ++i) {
    if (!rnd.Chance(negatePercent)) continue;
    const auto ui = static_cast<std::size_t>(i);
    // 0 - a rather than -a: no negative zeros in the problem file.
    for (auto& a : p.A[ui]) a = 0 - a;
    p.b[ui] = 0 - p.b[ui];
  }
  // A Fisher-Yates shuffle: position i swaps with one of 0..i. A and b must swap together, or a
  // row would get another row's right-hand side.
  for (int i = p.m - 1; i > 0; --i) {
    const auto k = static_cast<std::size_t>(rnd.Uniform(0, i));
    std::swap(p.A[static_cast<std::size_t>(i)], p.A[k]);
    std::swap(p.b[static_cast<std::size_t>(i)], p.b[k]);
  }
}

// Covers just the numbers that go into the problem file; the witness and z are not tested.
bool AllDouble(const TProblemData& p) {
  for (const auto& row : p.A) {
    if (!std::all_of(row.begin(), row.end(), IsDouble)) return false;
  }
  return std::all_of(p.b.begin(), p.b.end(), IsDouble) &&
         std::all_of(p.c.begin(), p.c.end(), IsDouble);
}

const char* RangeName(TValueRange range) {
  switch (range) {
    case TValueRange::Integers:
      return "integers";
    case TValueRange::Dyadic:
      return "dyadic";
    case TValueRange::Wide:
      return "wide-range";
  }
  return "?";
}

// Call this after Fill, which sets the kind, range and knownZ it reads. The text ends up behind
// the counts on the file's first line, so it must stay on one line.
std::string Remark(const TProblemData& p, int density, int extra) {
  std::ostringstream text;
  text << KindName(p.kind) << " " << RangeName(p.range) << " density " << density << "%";
  if (extra > 0) text << " redundant " << extra;
  if (p.knownZ) text << " planted optimum";
  return text.str();
}

}  // namespace

const char* KindName(TProblemKind kind) {
  // There is no default branch, so "?" is returned only for a value outside the enumeration.
  switch (kind) {
    case TProblemKind::Optimal:
      return "optimal";
    case TProblemKind::Degenerate:
      return "degenerate";
    case TProblemKind::Infeasible:
      return "infeasible";
    case TProblemKind::Unbounded:
      return "unbounded";
    case TProblemKind::Random:
      return "random";
  }
  return "?";
}

const char* OutcomeName(TOutcome outcome) {
  switch (outcome) {
    case TOutcome::Optimum:
      return "optimum";
    case TOutcome::Infeasible:
      return "infeasible";
    case TOutcome::Unbounded:
      return "unbounded";
  }
  return "?";
}

TProblemData GenerateProblem(std::uint64_t seed, std::uint64_t index) {
  // For a fixed seed the exclusive or maps different indices to different values, and TRandom
  // mixes the result once more.
  TRandom rnd(Mix(seed) ^ index);
  // Two in five problems wide-range; of these, m from 2 to 45.
  const int rangePick = rnd.Uniform(1, 100);
  const TValueRange range = rangePick <= 40   ? TValueRange::Wide
                            : rangePick <= 70 ? TValueRange::Integers
                                              : TValueRange::Dyadic;
  const bool wide = range == TValueRange::Wide;
  // Sizes: a quarter of the problems near the capacity, the rest anywhere.
  int m =
      rnd.Chance(25) ? rnd.Uniform(35, wide ? 45 : 50) : rnd.Uniform(wide ? 2 : 0, wide ? 45 : 50);
  // Keeps m + n within 100, the limit that ReadSimpleProblemFile enforces too; at m = 50 at most
  // 50 variables remain.
  int n = !wide && rnd.Chance(2) ? 0 : rnd.Uniform(1, 100 - m);
  const int pick = rnd.Uniform(1, 100);
  // The thresholds are cumulative: 30, 15, 17, 18 and 20 percent in the order of the branches.
  TProblemKind kind = pick <= 30   ? TProblemKind::Optimal
                      : pick <= 45 ? TProblemKind::Degenerate
                      : pick <= 62 ? TProblemKind::Infeasible
                      : pick <= 80 ? TProblemKind::Unbounded
                                   : TProblemKind::Random;
  // An infeasible problem needs a row to carry the contradiction and an unbounded one a column to
  // carry the ray, so empty sizes fall back to a kind that works without them.
  if (kind == TProblemKind::Infeasible && m == 0) kind = TProblemKind::Optimal;
  if (kind == TProblemKind::Unbounded && n == 0) kind = TProblemKind::Optimal;
  int density = rnd.Chance(50) ? 100 : rnd.Uniform(5, 40);
  if (kind == TProblemKind::Degenerate) density = rnd.Uniform(5, 25);
  // Redundant equations: most wrong verdicts on wide-range data came from them.
  const int extra = (m >= 2 && rnd.Chance(wide ? 40 : 30)) ? rnd.Uniform(1, std::min(5, m - 1)) : 0;
  const bool planted = rnd.Chance(75);

  TProblemData p;
  // Fill makes only the independent draws and AddRedundantRows brings the count back to m. As
  // extra <= m - 1, at least one source row is left: m = 3 gives 1 or 2 extra rows.
  p.m = m - extra;
  p.n = n;
  Fill(p, kind, rnd, p.m, n, range, density, planted);
  AddRedundantRows(p, rnd, extra);
  NegateAndShuffleRows(p, rnd, 30);
  // The replacement keeps kind and sizes but has no redundant rows and no planted optimum; its
  // density is 100 or the preset of GenerateProblemOfKind.
  if (!AllDouble(p)) {
    // Too many bits for a double after all: the same draw in small integers.
    return GenerateProblemOfKind(Mix(seed + index), kind, m, n, true, density == 100);
  }
  p.remark = Remark(p, density, extra);
  return p;
}

// The caller must ensure m >= 1 for infeasible and n >= 1 for unbounded problems, since the kind
// is taken as given here. Costs are not planted, so no optimal value is known.
TProblemData GenerateProblemOfKind(std::uint64_t seed, TProblemKind kind, int m, int n,
                                   bool integers, bool dense) {
  TRandom rnd(seed);
  TProblemData p;
  p.m = m;
  p.n = n;
  const int density = dense ? 100 : (kind == TProblemKind::Degenerate ? 15 : 30);
  Fill(p, kind, rnd, m, n, integers ? TValueRange::Integers : TValueRange::Dyadic, density, false);
  NegateAndShuffleRows(p, rnd, 30);
  p.remark = Remark(p, density, 0);
  return p;
}

std::string ExactText(long double value) {
  char text[96];
  // Takes the fewest decimals that read back to the same value: 0.375 fails as "0", "0.4" and
  // "0.38" and is written as "0.375". A text cut off by the buffer does not read back equal, so a
  // very large value falls through to the exponent form, whose 22 significant digits suffice for
  // 80 bits.
  for (int decimals = 0; decimals <= 30; ++decimals) {
    std::snprintf(text, sizeof text, "%.*Lf", decimals, value);
    if (std::strtold(text, nullptr) == value) return text;
  }
  std::snprintf(text, sizeof text, "%.21Le", value);
  return text;
}

std::string ProblemFileText(const TProblemData& problem) {
  std::string text = std::to_string(problem.m) + " " + std::to_string(problem.n);
  if (!problem.remark.empty()) text += " " + problem.remark;
  text += "\n";
  // Each row is one line with its right-hand side last. The costs follow on a line of their own,
  // which is empty when n = 0.
  for (int i = 0; i < problem.m; ++i) {
    const auto ui = static_cast<std::size_t>(i);
    for (const long double a : problem.A[ui]) text += ExactText(a) + " ";
    text += ExactText(problem.b[ui]) + "\n";
  }
  for (int j = 0; j < problem.n; ++j) {
    text += ExactText(problem.c[static_cast<std::size_t>(j)]);
    text += j + 1 < problem.n ? " " : "";
  }
  text += "\n";
  return text;
}

TProblemData ReadSimpleProblemFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  std::vector<std::vector<std::string>> lines;
  // Splitting at white space also drops the CR of files with CR LF line ends.
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> tokens;
    std::istringstream words(line);
    for (std::string token; words >> token;) tokens.push_back(token);
    lines.push_back(tokens);
  }
  std::size_t lineNo = 0;
  std::size_t tokenNo = 0;
  const auto number = [&]() -> long double {
    // The step to the next line waits until another number is asked for. Thus skipLine after the
    // last number of a line leaves just that line, and no row is lost. Empty lines are passed over
    // here.
    while (lineNo < lines.size() && tokenNo >= lines[lineNo].size()) {
      ++lineNo;
      tokenNo = 0;
    }
    if (lineNo >= lines.size()) throw std::runtime_error(path + ": too few numbers");
    const std::string& token = lines[lineNo][tokenNo++];
    char* end = nullptr;
    const long double value = std::strtold(token.c_str(), &end);
    // The whole token must be a number, so a stray word among the data throws instead of being
    // read as 0.
    if (end == token.c_str() || *end != '\0') {
      throw std::runtime_error(path + ": not a plain number: " + token);
    }
    return value;
  };
  const auto skipLine = [&] {
    ++lineNo;
    tokenNo = 0;
  };
  TProblemData p;
  p.m = static_cast<int>(number());
  p.n = static_cast<int>(number());
  // Checked before the vectors are sized, because a negative count cast to size_t would ask for a
  // huge allocation.
  if (p.m < 0 || p.m > 50 || p.n < 0 || p.m + p.n > 100) {
    throw std::runtime_error(path + ": counts outside the capacity");
  }
  skipLine();  // the rest of the first line is a remark
  p.A.assign(static_cast<std::size_t>(p.m),
             std::vector<long double>(static_cast<std::size_t>(p.n)));
  p.b.assign(static_cast<std::size_t>(p.m), 0);
  p.c.assign(static_cast<std::size_t>(p.n), 0);
  for (std::size_t i = 0; i < p.A.size(); ++i) {
    for (auto& a : p.A[i]) a = number();
    p.b[i] = number();
    // Anything after the right-hand side on its line is ignored; a row may also run over several
    // lines.
    skipLine();
  }
  // Only sizes, A, b and c come from the file. Expected outcome, witness and z are not stored
  // there, and the remark is skipped.
  for (auto& cj : p.c) cj = number();
  return p;
}
