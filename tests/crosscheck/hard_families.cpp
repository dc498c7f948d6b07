/*
 * Builds linear programs in exact GMP rationals and turns each into the text of a problem file
 * plus the same data rounded. GenerateHardProblem seeds a TDraw and draws a family; FamilyProblem
 * calls its builder, which makes a matrix, plants an outcome through b and c and then scales,
 * combines or permutes in ways that keep it; Written prints the result. What is known of the
 * outcome travels in TLp beside the numbers, so a step that changes the numbers must preserve
 * those fields or set them anew. The builders share one TDraw, so an added or removed draw changes
 * everything drawn after it.
 */
#include "tests/crosscheck/hard_families.h"

#include <gmpxx.h>

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <random>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

using TQ = mpq_class;
using TQVector = std::vector<TQ>;
using TQMatrix = std::vector<TQVector>;

// The reader takes at most 64 bytes of a number.
constexpr std::size_t LongestNumber = 64;

// Source of all randomness for one problem, seeded from the seed, the index and the attempt. The
// standard leaves the algorithms of the distribution and of std::shuffle to the library, so
// another standard library may give other problems for the same seed.
class TDraw {
 public:
  TDraw(std::uint64_t seed, std::uint64_t index, int attempt) {
    // seed_seq keeps 32 bits of each value, so the 64-bit numbers go in as two halves; otherwise
    // seeds that differ only in their upper half would coincide.
    std::seed_seq seq{static_cast<std::uint32_t>(seed),    static_cast<std::uint32_t>(seed >> 32),
                      static_cast<std::uint32_t>(index),   static_cast<std::uint32_t>(index >> 32),
                      static_cast<std::uint32_t>(attempt), 0x4A52DU};
    engine_.seed(seq);
  }
  // A whole number in lo..hi (inclusive).
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(engine_); }
  // 100 always succeeds and 0 never does, but both still use up a draw.
  bool Chance(int percent) { return Int(1, 100) <= percent; }
  int Sign() { return Chance(50) ? 1 : -1; }
  template <typename T>
  void Shuffle(std::vector<T>& items) {
    std::shuffle(items.begin(), items.end(), engine_);
  }

 private:
  std::mt19937_64 engine_;
};

TQ Power10(int e) {
  mpz_class p;
  mpz_ui_pow_ui(p.get_mpz_t(), 10, static_cast<unsigned long>(std::abs(e)));
  // 1/10^|e| is already in lowest terms, so it needs no canonicalize().
  return e >= 0 ? TQ(p) : TQ(mpz_class(1), p);
}

// Needs e >= 0, since the exponent is cast to unsigned.
TQ Power(int base, int e) {
  mpz_class p;
  mpz_ui_pow_ui(p.get_mpz_t(), static_cast<unsigned long>(base), static_cast<unsigned long>(e));
  return TQ(p);
}

// A linear program over the rationals with what is known of it by construction.
struct TLp {
  TQMatrix A;
  TQVector b;
  TQVector c;
  // False means that outcome is only its default and must not be relied on.
  bool known = false;
  TOutcome outcome = TOutcome::Optimum;
  // Set only together with a known optimum; z has no meaning otherwise.
  bool knownZ = false;
  TQ z;
  std::string what;  // for the remark

  int M() const { return static_cast<int>(A.size()); }
  // Counts the costs, not the matrix columns, so c must have its final size before a plant calls
  // N().
  int N() const { return static_cast<int>(c.size()); }
};

TQMatrix IntegerMatrix(TDraw& draw, int m, int n, int density, int largest) {
  TQMatrix A(static_cast<std::size_t>(m), TQVector(static_cast<std::size_t>(n)));
  for (auto& row : A) {
    for (auto& a : row) {
      // The draw may itself be 0, so even density 100 leaves some zeros; with largest = 1 about a
      // third of the drawn entries are 0.
      if (draw.Chance(density)) a = draw.Int(-largest, largest);
    }
  }
  return A;
}

TQVector Times(const TQMatrix& A, const TQVector& x) {
  TQVector b(A.size());
  for (std::size_t i = 0; i < A.size(); ++i) {
    for (std::size_t j = 0; j < x.size(); ++j) b[i] += A[i][j] * x[j];
  }
  return b;
}

// b = A.x0 for x0 >= 0 with a support of about `support` percent (at least one column), and
// costs c = A^T.y + s, s >= 0 and s(j) = 0 where x0(j) > 0 (and elsewhere with `tied` percent):
// x0 is optimal, the optimum c.x0.
void PlantOptimum(TDraw& draw, TLp& lp, int support, int tied, int largestY) {
  const auto n = static_cast<std::size_t>(lp.N());
  TQVector x0(n);
  for (auto& x : x0) {
    if (draw.Chance(support)) x = draw.Int(1, 5);
  }
  // Guarantees a nonempty support even when every chance above failed.
  if (n > 0) x0[static_cast<std::size_t>(draw.Int(0, lp.N() - 1))] = draw.Int(1, 5);
  lp.b = Times(lp.A, x0);
  lp.c.assign(n, 0);
  for (const auto& row : lp.A) {
    const int y = draw.Int(-largestY, largestY);
    // Example: row (1, 2) with x0 = (3, 0) gives b = 3; y = 2 makes c = (2, 4), and s = (0, 1)
    // raises it to (2, 5). Then c.x0 = 6 = y.b, which proves x0 optimal.
    for (std::size_t j = 0; j < n; ++j) lp.c[j] += y * row[j];
  }
  lp.z = 0;
  for (std::size_t j = 0; j < n; ++j) {
    // s(j) may be added only where x0(j) is 0; on the support it would break the equality of c.x0
    // and y.b. A column left without it has reduced cost 0, a tie.
    if (x0[j] == 0 && !draw.Chance(tied)) lp.c[j] += draw.Int(1, 5);
    lp.z += lp.c[j] * x0[j];
  }
  lp.known = lp.knownZ = true;
  lp.outcome = TOutcome::Optimum;
}

// The last row becomes s - sum y(i).row(i) with s >= 0, its right-hand side -t - sum y(i).b(i),
// t > 0: with y(m) = 1, y^T.A = s >= 0 while y^T.b = -t < 0.
void PlantEmpty(TDraw& draw, TLp& lp) {
  // Needs at least one row, because the last one is overwritten.
  const auto m = static_cast<std::size_t>(lp.M());
  lp.b.assign(m, 0);
  TQVector last(static_cast<std::size_t>(lp.N()));
  for (auto& s : last) {
    if (draw.Chance(60)) s = draw.Int(1, 5);
  }
  TQ lastB = -draw.Int(1, 5);
  for (std::size_t i = 0; i + 1 < m; ++i) {
    lp.b[i] = draw.Int(-20, 20);
    const int y = draw.Int(-3, 3);
    // Example: row (2, -1) with b = 4, y = 1, s = (0, 3) and t = 2 makes the last row (-2, 4) with
    // right-hand side -6. The two rows add up to 3 x2 = -2, impossible for x2 >= 0.
    for (std::size_t j = 0; j < last.size(); ++j) last[j] -= y * lp.A[i][j];
    lastB -= y * lp.b[i];
  }
  lp.A[m - 1] = last;
  lp.b[m - 1] = lastB;
  lp.c.assign(last.size(), 0);
  // The region is empty whatever the costs are, so they can be random.
  for (auto& cj : lp.c) cj = draw.Int(-9, 9);
  lp.known = true;
  lp.knownZ = false;
  lp.outcome = TOutcome::Infeasible;
}

// Column k becomes -sum_{j != k} r(j).A(j), so that A.r = 0 for the ray r (r(k) = 1, r >= 0);
// b = A.x0 for some x0 >= 0; c.r = -t < 0.
void PlantRay(TDraw& draw, TLp& lp) {
  const auto n = static_cast<std::size_t>(lp.N());
  const auto k = static_cast<std::size_t>(draw.Int(0, lp.N() - 1));
  TQVector r(n);
  r[k] = 1;
  for (std::size_t j = 0; j < n; ++j) {
    if (j != k && draw.Chance(30)) r[j] = draw.Int(1, 3);
  }
  for (auto& row : lp.A) {
    row[k] = 0;
    for (std::size_t j = 0; j < n; ++j) {
      // Example: in row (2, 5, *) with k the third column and r = (1, 0, 1), the entry becomes -2,
      // and 2*1 + 5*0 - 2*1 = 0.
      if (j != k) row[k] -= row[j] * r[j];
    }
  }
  TQVector x0(n);
  for (auto& x : x0) {
    if (draw.Chance(40)) x = draw.Int(1, 5);
  }
  // Must follow the change of column k, or x0 would not satisfy the final rows. An all-zero x0 is
  // fine: b is then 0 and x = 0 is feasible.
  lp.b = Times(lp.A, x0);
  TQ cr = 0;
  for (std::size_t j = 0; j < n; ++j) {
    if (j == k) continue;
    lp.c[j] = draw.Int(-9, 9);
    cr += lp.c[j] * r[j];
  }
  // Comes last because it needs the sum over the other columns: with cr = 4 and t = 3 the cost is
  // -7, so c.r = 4 - 7 = -3.
  lp.c[k] = -draw.Int(1, 5) - cr;
  lp.known = true;
  lp.knownZ = false;
  lp.outcome = TOutcome::Unbounded;
}

// Right-hand sides and costs at random: nothing planted.
void DrawAtRandom(TDraw& draw, TLp& lp) {
  lp.b.assign(static_cast<std::size_t>(lp.M()), 0);
  for (auto& bi : lp.b) bi = draw.Int(-20, 20);
  for (auto& cj : lp.c) cj = draw.Int(-9, 9);
  lp.known = lp.knownZ = false;
}

// One of the plants for the matrix lp.A (n columns): an optimum mostly.
void Plant(TDraw& draw, TLp& lp, int n) {
  lp.c.assign(static_cast<std::size_t>(n), 0);
  // Out of 100: 55 optimum, 20 empty, 17 ray, 8 random. Without rows it is always the optimum,
  // since PlantEmpty needs a last row to overwrite.
  const int pick = draw.Int(1, 100);
  if (pick <= 55 || lp.M() == 0) {
    PlantOptimum(draw, lp, 40, 20, 3);
    lp.what += " optimum";
  } else if (pick <= 75) {
    PlantEmpty(draw, lp);
    lp.what += " empty";
  } else if (pick <= 92) {
    PlantRay(draw, lp);
    lp.what += " ray";
  } else {
    DrawAtRandom(draw, lp);
    lp.what += " random";
  }
}

// Rows times d * 10^e and columns times d' * 10^f, e and f in -decades/2 .. decades/2: the
// feasible set is the same up to the column scales, the optimum the same.
void Scale(TDraw& draw, TLp& lp, int rowDecades, int columnDecades) {
  for (std::size_t i = 0; i < lp.A.size(); ++i) {
    // The factors are positive, which keeps x >= 0 intact under the column scaling below. Integer
    // division drops the odd decade: 5 gives exponents -2..2 and 1 gives only 0. With 0 decades
    // the factor 1..9 still applies.
    const TQ r = draw.Int(1, 9) * Power10(draw.Int(-rowDecades / 2, rowDecades / 2));
    for (auto& a : lp.A[i]) a *= r;
    lp.b[i] *= r;
  }
  for (std::size_t j = 0; j < lp.c.size(); ++j) {
    const TQ s = draw.Int(1, 9) * Power10(draw.Int(-columnDecades / 2, columnDecades / 2));
    // Multiplying column j and its cost by s amounts to x(j) = s * x'(j), so b stays as it is and
    // c.x, hence lp.z, does not change.
    for (auto& row : lp.A) row[j] *= s;
    lp.c[j] *= s;
  }
  lp.what += " scaled " + std::to_string(rowDecades) + "/" + std::to_string(columnDecades);
}

// Decades of a scaling: 2 to 24.
int Decades(TDraw& draw) { return 2 * draw.Int(1, 12); }

void ScaleSome(TDraw& draw, TLp& lp) {
  const int how = draw.Int(1, 3);
  // 1 spreads the rows, 2 the columns, 3 both; the side that gets 0 decades is still multiplied by
  // digits.
  Scale(draw, lp, how != 2 ? Decades(draw) : 0, how != 1 ? Decades(draw) : 0);
}

// Rows and columns in a random order.
void Shuffle(TDraw& draw, TLp& lp) {
  std::vector<std::size_t> rows(lp.A.size());
  std::iota(rows.begin(), rows.end(), std::size_t{0});
  draw.Shuffle(rows);
  std::vector<std::size_t> columns(lp.c.size());
  std::iota(columns.begin(), columns.end(), std::size_t{0});
  draw.Shuffle(columns);
  // The copy carries known, outcome, z and what over; a permutation changes none of them.
  TLp out = lp;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    out.b[i] = lp.b[rows[i]];
    for (std::size_t j = 0; j < columns.size(); ++j) out.A[i][j] = lp.A[rows[i]][columns[j]];
  }
  for (std::size_t j = 0; j < columns.size(); ++j) out.c[j] = lp.c[columns[j]];
  lp = std::move(out);
}

// m and n for a room of m + n <= room with m <= rows, a quarter near the capacity.
std::pair<int, int> Size(TDraw& draw, int room, int rows) {
  // Leaves room for at least one column. With room 100 and 50 rows mMax is 50, and the quarter
  // near capacity draws m from 37..50. Callers must give room >= 3 and rows >= 2, or the range
  // 2..mMax is empty.
  const int mMax = std::min(rows, room - 1);
  const int m = draw.Chance(25) ? draw.Int(std::max(2, mMax * 3 / 4), mMax) : draw.Int(2, mMax);
  return {m, draw.Int(1, room - m)};
}

TLp ScaledProblem(TDraw& draw, int room, int rows) {
  const auto [m, n] = Size(draw, room, rows);
  TLp lp;
  lp.A = IntegerMatrix(draw, m, n, draw.Chance(50) ? 100 : draw.Int(20, 60), 9);
  lp.what = "integers";
  Plant(draw, lp, n);
  // The plant works on small integers, so scaling follows it; the scaling keeps the outcome and
  // the optimum.
  ScaleSome(draw, lp);
  Shuffle(draw, lp);
  return lp;
}

TLp ParallelProblem(TDraw& draw, int room, int rows) {
  const auto [m, n] = Size(draw, room, rows);
  TLp lp;
  lp.A = IntegerMatrix(draw, m, n, draw.Chance(50) ? 100 : draw.Int(20, 60), 9);
  const int t = draw.Int(6, 14);
  const TQ delta = Power10(-t);
  lp.what = "parallel 1E-" + std::to_string(t);
  // Rows near a multiple of another row.
  const int pairs = draw.Int(1, std::max(1, m / 3));
  for (int p = 0; p < pairs && m >= 2; ++p) {
    const auto i = static_cast<std::size_t>(draw.Int(0, m - 1));
    auto k = static_cast<std::size_t>(draw.Int(0, m - 2));
    // Picks a row other than i, each equally likely: with m = 4 and i = 1 the draws 0, 1, 2 become
    // 0, 2, 3.
    if (k >= i) ++k;
    const TQ lambda = draw.Sign() * Power10(draw.Int(-3, 3));
    bool perturbed = false;
    for (std::size_t j = 0; j < lp.A[i].size(); ++j) {
      TQ v = draw.Chance(20) ? draw.Int(-9, 9) : 0;
      // If no earlier entry was perturbed, the last one must be, so that row i differs from lambda
      // times row k.
      if (j + 1 == lp.A[i].size() && !perturbed) v = draw.Int(1, 9);
      perturbed = perturbed || v != 0;
      // Example: lambda = 10, t = 6, entry 3 and v = 2 give 10 * (3 + 0.000002) = 30.00002.
      lp.A[i][j] = lambda * (lp.A[k][j] + delta * v);
    }
  }
  // Coefficients of 10^-t beside ones of 1.
  for (auto& row : lp.A) {
    for (auto& a : row) {
      if (a == 0 && draw.Chance(10)) a = draw.Int(1, 9) * delta * draw.Sign();
    }
  }
  // Follows the changes to A, because the plant computes b and c from the matrix it is given.
  Plant(draw, lp, n);
  // Two exactly parallel rows whose right-hand sides differ by 10^-t relative: empty.
  if (lp.outcome != TOutcome::Infeasible && m >= 2 && draw.Chance(33)) {
    const auto i = static_cast<std::size_t>(draw.Int(0, m - 1));
    auto k = static_cast<std::size_t>(draw.Int(0, m - 2));
    if (k >= i) ++k;
    const TQ lambda = draw.Sign() * Power10(draw.Int(0, 11));
    for (std::size_t j = 0; j < lp.A[i].size(); ++j) lp.A[i][j] = lambda * lp.A[k][j];
    TQ epsilon = draw.Sign() * delta;
    // Makes the gap relative to b(k); when b(k) is 0 it stays 10^-t absolute. Example: b(k) = 20,
    // t = 6 and a positive sign give 0.00002, and with lambda = 100 b(i) is 2000.002 where 2000
    // would be consistent.
    if (lp.b[k] != 0) epsilon *= abs(lp.b[k]);
    lp.b[i] = lambda * (lp.b[k] + epsilon);
    // Replaces whatever Plant recorded: two contradictory rows make the region empty regardless of
    // the others, so a planted optimum value must be dropped too.
    lp.known = true;
    lp.knownZ = false;
    lp.outcome = TOutcome::Infeasible;
    lp.what += " parallel-empty";
  }
  if (draw.Chance(30)) ScaleSome(draw, lp);
  Shuffle(draw, lp);
  return lp;
}

TLp FromRows(const std::vector<std::vector<const char*>>& rows, const std::vector<const char*>& c) {
  TLp lp;
  for (const auto& row : rows) {
    TQVector values;
    for (const char* text : row) values.emplace_back(text);
    // The last text of each row is its right-hand side, so a row must not be empty.
    lp.b.push_back(values.back());
    values.pop_back();
    lp.A.push_back(values);
  }
  for (const char* text : c) lp.c.emplace_back(text);
  // GMP does not reduce a fraction read from text, yet its arithmetic and comparisons expect
  // lowest terms.
  for (auto& v : lp.b) v.canonicalize();
  for (auto& row : lp.A) {
    for (auto& v : row) v.canonicalize();
  }
  for (auto& v : lp.c) v.canonicalize();
  return lp;
}

// Beale's example: x1, x2, x3 the slacks; optimum -1/20 at x4 = 1/25, x6 = 1 (x1 = 3/100).
TLp Beale() {
  TLp lp = FromRows({{"1", "0", "0", "1/4", "-60", "-1/25", "9", "0"},
                     {"0", "1", "0", "1/2", "-90", "-1/50", "3", "0"},
                     {"0", "0", "1", "0", "0", "1", "0", "1"}},
                    {"0", "0", "0", "-3/4", "150", "-1/50", "6"});
  lp.known = lp.knownZ = true;
  lp.outcome = TOutcome::Optimum;
  // Check: -3/4 * 1/25 - 1/50 * 1 = -3/100 - 2/100 = -1/20.
  lp.z = TQ(-1, 20);
  lp.what = "Beale";
  return lp;
}

// Kuhn's example, its second row times 3; judged by the exact answer.
TLp Kuhn() {
  TLp lp = FromRows({{"-2", "-9", "1", "9", "1", "0", "0", "0"},
                     {"1", "3", "-1", "-6", "0", "3", "0", "0"},
                     {"2", "3", "-1", "-12", "0", "0", "1", "2"}},
                    {"-2", "-3", "1", "12", "0", "0", "0"});
  // known stays false, so Written files the problem as Random and writes no optimum.
  lp.what = "Kuhn";
  return lp;
}

// Random degenerate problems made to stall: entries -1, 0, 1, x0 on one to three columns with
// many rows avoiding them (b(i) = 0), repeated columns, most costs tied.
TLp StallingProblem(TDraw& draw, int room, int rows) {
  const auto [m, n] = Size(draw, room, rows);
  TLp lp;
  lp.A = IntegerMatrix(draw, m, n, draw.Int(20, 60), 1);
  for (int copies = draw.Int(0, n / 4); copies > 0; --copies) {
    const auto from = static_cast<std::size_t>(draw.Int(0, n - 1));
    const auto to = static_cast<std::size_t>(draw.Int(0, n - 1));
    const int sign = draw.Chance(80) ? 1 : -1;
    // The two columns may coincide; then sign 1 changes nothing and -1 negates the column. A
    // negated copy of another column lets the pair act like one variable free in sign.
    for (auto& row : lp.A) row[to] = sign * row[from];
  }
  // Sizes c, which the plants below read through N().
  lp.c.assign(static_cast<std::size_t>(n), 0);
  const int pick = draw.Int(1, 100);
  if (pick <= 80) {
    // Only known, knownZ and outcome survive from this call; b, c and z are replaced below.
    PlantOptimum(draw, lp, 3, 70, 1);
    // Rows that avoid the support of x0 get b(i) = 0; b and c are built anew.
    TQVector x0(static_cast<std::size_t>(n));
    const int support = draw.Int(1, std::min(3, n));
    // The same column may be drawn twice, so the support can be smaller than `support` but never
    // empty.
    for (int s = 0; s < support; ++s) x0[static_cast<std::size_t>(draw.Int(0, n - 1))] = 1;
    for (auto& row : lp.A) {
      if (!draw.Chance(60)) continue;
      for (std::size_t j = 0; j < x0.size(); ++j) {
        // Example: with the support on the first and last column, row (1, -1, 0, 1) has b = 2;
        // once cleared to (0, -1, 0, 0) it has b = 0. This must come before b and c are computed
        // from A.
        if (x0[j] != 0) row[j] = 0;
      }
    }
    lp.b = Times(lp.A, x0);
    lp.c.assign(x0.size(), 0);
    for (const auto& row : lp.A) {
      const int y = draw.Int(-1, 1);
      for (std::size_t j = 0; j < x0.size(); ++j) lp.c[j] += y * row[j];
    }
    lp.z = 0;
    for (std::size_t j = 0; j < x0.size(); ++j) {
      // About 70 percent of the columns outside the support keep reduced cost 0. The optimum is
      // still proved, because the added cost is never negative and never falls on the support.
      if (x0[j] == 0 && draw.Chance(30)) lp.c[j] += 1;
      lp.z += lp.c[j] * x0[j];
    }
    lp.what = "stalling optimum";
  } else if (pick <= 90) {
    PlantRay(draw, lp);
    lp.what = "stalling ray";
  } else {
    PlantEmpty(draw, lp);
    lp.what = "stalling empty";
  }
  Shuffle(draw, lp);
  return lp;
}

TLp CyclingProblem(TDraw& draw, int room, int rows) {
  const int pick = draw.Int(1, 100);
  // Both classic examples have 3 rows and 7 columns, which explains the bounds 3 and 10. Where
  // they fit, Beale comes up in 30 percent of cases, Kuhn in 15 and a stalling problem in the
  // rest.
  if (room < 10 || rows < 3 || pick > 45) return StallingProblem(draw, room, rows);
  TLp lp = pick <= 30 ? Beale() : Kuhn();
  if (draw.Chance(50)) {
    Shuffle(draw, lp);
    lp.what += " shuffled";
  }
  if (draw.Chance(50)) ScaleSome(draw, lp);
  return lp;
}

// The Klee-Minty cube of dimension d in standard form, base `base`.
TLp KleeMinty(int d, int base) {
  TLp lp;
  const auto ud = static_cast<std::size_t>(d);
  lp.A.assign(ud, TQVector(2 * ud));
  lp.b.assign(ud, 0);
  lp.c.assign(2 * ud, 0);
  for (std::size_t i = 0; i < ud; ++i) {
    // Example with d = 3 and base 10: x1 + s1 = 1, 20 x1 + x2 + s2 = 100, 200 x1 + 20 x2 + x3 + s3
    // = 10000, with costs -100, -10, -1.
    for (std::size_t j = 0; j < i; ++j) lp.A[i][j] = 2 * Power(base, static_cast<int>(i - j));
    lp.A[i][i] = 1;
    lp.A[i][ud + i] = 1;
    lp.b[i] = Power(base, 2 * static_cast<int>(i));
    lp.c[i] = -Power(base, d - 1 - static_cast<int>(i));
  }
  lp.known = lp.knownZ = true;
  lp.outcome = TOutcome::Optimum;
  // Reached with the last x alone at base^(2(d-1)), whose cost is -1. The multiplier -1 on the
  // last row proves it: the other x keep reduced costs base^(d-1-i) > 0 and the last slack gets 1.
  lp.z = -Power(base, 2 * (d - 1));
  lp.what = "Klee-Minty d " + std::to_string(d) + " base " + std::to_string(base);
  return lp;
}

TLp KleeMintyProblem(TDraw& draw, int room, int rows) {
  // A cube has d rows and 2d columns, 3d in all, so d may not exceed room / 3; the callers make
  // sure that this leaves at least 2.
  const int largest = std::min({33, rows, room / 3});
  const int d =
      draw.Chance(50) ? draw.Int(2, largest) : draw.Int(std::max(2, largest - 13), largest);
  if (draw.Chance(30)) return KleeMinty(d, 10);
  static constexpr int Bases[] = {2, 3, 5, 10};
  TLp lp = KleeMinty(d, Bases[draw.Int(0, 3)]);
  if (draw.Chance(70)) {
    const int rowDecades = draw.Chance(50) ? draw.Int(1, 12) : 0;
    // When the rows get no decades the columns always do, so at least one side has a range above
    // 0.
    Scale(draw, lp, rowDecades, rowDecades == 0 || draw.Chance(50) ? draw.Int(1, 12) : 0);
  }
  if (draw.Chance(30)) {
    Shuffle(draw, lp);
    lp.what += " shuffled";
  }
  return lp;
}

// a and b side by side: empty if either is (and known so when that one is known), else
// unbounded if either is, else the sum of the optima.
TLp SideBySide(const TLp& a, const TLp& b) {
  TLp lp;
  const auto na = static_cast<std::size_t>(a.N());
  const auto n = na + static_cast<std::size_t>(b.N());
  for (const auto& row : a.A) {
    lp.A.push_back(row);
    // Pads a's rows with zeros on the right; b's rows below get na zeros on the left. The blocks
    // share no variable, so each can be solved on its own.
    lp.A.back().resize(n);
  }
  for (const auto& row : b.A) {
    lp.A.emplace_back(na);
    lp.A.back().insert(lp.A.back().end(), row.begin(), row.end());
  }
  lp.b = a.b;
  lp.b.insert(lp.b.end(), b.b.begin(), b.b.end());
  lp.c = a.c;
  lp.c.insert(lp.c.end(), b.c.begin(), b.c.end());
  const auto is = [](const TLp& p, TOutcome o) { return p.known && p.outcome == o; };
  // One empty block settles the whole, even if nothing is known of the other. Unboundedness does
  // not: an unbounded block beside an unknown one proves nothing, as the unknown one may be empty,
  // so the next branch asks for both.
  if (is(a, TOutcome::Infeasible) || is(b, TOutcome::Infeasible)) {
    lp.known = true;
    lp.outcome = TOutcome::Infeasible;
  } else if (a.known && b.known) {
    lp.known = true;
    lp.outcome = a.outcome == TOutcome::Unbounded || b.outcome == TOutcome::Unbounded
                     ? TOutcome::Unbounded
                     : TOutcome::Optimum;
    lp.knownZ = lp.outcome == TOutcome::Optimum && a.knownZ && b.knownZ;
    lp.z = a.z + b.z;
  }
  lp.what = a.what + " +" + b.what;
  return lp;
}

// Declared ahead because MixedProblem and FamilyProblem call each other.
TLp FamilyProblem(TDraw& draw, THardFamily family, int room, int rows);

TLp MixedProblem(TDraw& draw, int room, int rows) {
  const int blocks = draw.Chance(50) ? 2 : 3;
  TLp lp;
  bool first = true;
  int roomLeft = room;
  int rowsLeft = rows;
  for (int k = 0; k < blocks && roomLeft >= 6 && rowsLeft >= 2; ++k) {
    // The last block may use all that is left, earlier ones at most half but never less than 6:
    // with room 100 the first gets 6 to 50.
    const int blockRoom = k + 1 == blocks ? roomLeft : draw.Int(6, std::max(6, roomLeft / 2));
    const int blockRows = std::max(2, std::min(rowsLeft, blockRoom / 2));
    // Relies on the enum order: 0..3 are Scaled to KleeMinty. Leaving out Mixed keeps the
    // recursion one level deep.
    const auto family = static_cast<THardFamily>(draw.Int(0, 3));
    TLp block = FamilyProblem(draw, family, blockRoom, blockRows);
    lp = first ? block : SideBySide(lp, block);
    first = false;
    roomLeft -= block.M() + block.N();
    rowsLeft -= block.M();
  }
  // Multiples of rows added to other rows: the feasible set stays the same.
  const int m = lp.M();
  for (int k = draw.Int(1, m); k > 0 && m >= 2; --k) {
    const auto i = static_cast<std::size_t>(draw.Int(0, m - 1));
    auto from = static_cast<std::size_t>(draw.Int(0, m - 2));
    // The rows must differ: adding -1 times a row to itself would erase it and enlarge the
    // feasible set.
    if (from >= i) ++from;
    const TQ mu = draw.Sign() * draw.Int(1, 9) * Power10(draw.Int(-4, 4));
    // Repeated additions lengthen the decimals, which is one way a number can outgrow the reader's
    // limit and force a new draw.
    for (std::size_t j = 0; j < lp.A[i].size(); ++j) lp.A[i][j] += mu * lp.A[from][j];
    lp.b[i] += mu * lp.b[from];
  }
  lp.what = "mixed " + lp.what + " combined";
  if (draw.Chance(50)) ScaleSome(draw, lp);
  Shuffle(draw, lp);
  return lp;
}

TLp FamilyProblem(TDraw& draw, THardFamily family, int room, int rows) {
  switch (family) {
    case THardFamily::Scaled:
      return ScaledProblem(draw, room, rows);
    case THardFamily::Parallel:
      return ParallelProblem(draw, room, rows);
    case THardFamily::Cycling:
      return CyclingProblem(draw, room, rows);
    case THardFamily::KleeMinty:
      // The smallest cube, d = 2, takes 2 rows and 4 columns; a smaller room falls back to a
      // scaled problem.
      if (room >= 6 && rows >= 2) return KleeMintyProblem(draw, room, rows);
      return ScaledProblem(draw, room, rows);
    case THardFamily::Mixed:
    case THardFamily::WideExponents:
      break;
  }
  return MixedProblem(draw, room, rows);
}

// The exact decimal text of q (its denominator a product of 2s and 5s), plain where short,
// else digits and a power of ten. Raises std::length_error when longer than the reader takes.
std::string DecimalText(const TQ& q) {
  mpz_class den = q.get_den();
  int twos = 0;
  int fives = 0;
  while (mpz_divisible_ui_p(den.get_mpz_t(), 2) != 0) {
    den /= 2;
    ++twos;
  }
  while (mpz_divisible_ui_p(den.get_mpz_t(), 5) != 0) {
    den /= 5;
    ++fives;
  }
  // GenerateHardProblem does not catch this one: a builder must multiply only by decimals, and a
  // new draw would not mend one that divides by 3, say.
  if (den != 1) throw std::logic_error("not a decimal: " + q.get_str());
  // The larger count clears both primes: 3/40 has 2^3 * 5, so 3 decimals give the whole number 75.
  const int decimals = std::max(twos, fives);
  const TQ scaled = q * Power10(decimals);
  mpz_class digits = scaled.get_num();
  int exponent = -decimals;
  // Zero is divisible by 10 without end, so it must not enter the loop; it is written as plain 0.
  while (digits != 0 && mpz_divisible_ui_p(digits.get_mpz_t(), 10) != 0) {
    digits /= 10;
    ++exponent;
  }
  std::string text = mpz_class(abs(digits)).get_str();
  const std::string sign = digits < 0 ? "-" : "";
  if (exponent >= 0 && exponent <= 6) {
    text += std::string(static_cast<std::size_t>(exponent), '0');
  } else if (exponent < 0 && -exponent <= 8) {
    const auto point = static_cast<std::size_t>(-exponent);
    // Example: 75 with exponent -3 is padded to 0075, and the point then goes in before the last
    // three digits: 0.075.
    if (text.size() <= point) text.insert(0, point + 1 - text.size(), '0');
    text.insert(text.size() - point, ".");
  } else {
    text += "E" + std::to_string(exponent);
  }
  text = sign + text;
  // The sign, the point and the exponent count towards the limit as well.
  if (text.size() > LongestNumber) throw std::length_error(text);
  return text;
}

// Converts the written text, not the rational, so the data and the file start from the same
// digits. strtold follows the C locale, which must use a point for decimals.
long double Rounded(const std::string& text) { return std::strtold(text.c_str(), nullptr); }

THardProblem Written(const TLp& lp, THardFamily family) {
  THardProblem hard;
  hard.family = family;
  TProblemData& p = hard.data;
  p.m = lp.M();
  p.n = lp.N();
  p.range = TValueRange::Wide;
  p.known = lp.known;
  p.expected = lp.outcome;
  // The order matters: without a plant the outcome is only a default, so that case is tested
  // first. A planted optimum counts as Degenerate in the Cycling family alone.
  p.kind = !lp.known                            ? TProblemKind::Random
           : lp.outcome == TOutcome::Infeasible ? TProblemKind::Infeasible
           : lp.outcome == TOutcome::Unbounded  ? TProblemKind::Unbounded
           : family == THardFamily::Cycling     ? TProblemKind::Degenerate
                                                : TProblemKind::Optimal;
  p.remark = std::string("hard ") + HardFamilyName(family) + ": " + lp.what;
  if (lp.knownZ) {
    // The optimum must fit the reader's length as well; if it does not, the exception discards the
    // whole problem.
    const std::string z = DecimalText(lp.z);
    p.knownZ = true;
    p.z = Rounded(z);
    p.remark += ", planted optimum " + z;
  }
  std::string& text = hard.text;
  // The layout is a line with m, n and the remark, then one line per row with its entries and
  // b(i), then the costs. The remark must be complete by now and free of line breaks.
  text = std::to_string(p.m) + " " + std::to_string(p.n) + " " + p.remark + "\n";
  p.A.assign(static_cast<std::size_t>(p.m), {});
  for (std::size_t i = 0; i < lp.A.size(); ++i) {
    for (const TQ& a : lp.A[i]) {
      const std::string number = DecimalText(a);
      p.A[i].push_back(Rounded(number));
      text += number + " ";
    }
    const std::string number = DecimalText(lp.b[i]);
    p.b.push_back(Rounded(number));
    text += number + "\n";
  }
  for (std::size_t j = 0; j < lp.c.size(); ++j) {
    const std::string number = DecimalText(lp.c[j]);
    p.c.push_back(Rounded(number));
    text += number + (j + 1 < lp.c.size() ? " " : "");
  }
  text += "\n";
  return hard;
}

}  // namespace

const char* HardFamilyName(THardFamily family) {
  switch (family) {
    case THardFamily::Scaled:
      return "scaled";
    case THardFamily::Parallel:
      return "parallel";
    case THardFamily::Cycling:
      return "cycling";
    case THardFamily::KleeMinty:
      return "klee-minty";
    case THardFamily::Mixed:
      return "mixed";
    case THardFamily::WideExponents:
      return "wide-exponents";
  }
  return "?";
}

THardProblem GenerateHardProblem(std::uint64_t seed, std::uint64_t index) {
  // A draw whose numbers grow too long for the reader is drawn once more.
  for (int attempt = 0;; ++attempt) {
    // The attempt is part of the seed; without it a redraw would repeat the same overlong numbers
    // forever.
    TDraw draw(seed, index, attempt);
    const int pick = draw.Int(1, 100);
    // Shares in percent: 22 scaled, 20 parallel, 18 cycling, 18 Klee-Minty, 22 mixed.
    const THardFamily family = pick <= 22   ? THardFamily::Scaled
                               : pick <= 42 ? THardFamily::Parallel
                               : pick <= 60 ? THardFamily::Cycling
                               : pick <= 78 ? THardFamily::KleeMinty
                                            : THardFamily::Mixed;
    const TLp lp = FamilyProblem(draw, family, 100, 50);
    try {
      return Written(lp, family);
    } catch (const std::length_error&) {
      continue;
    }
  }
}

THardProblem GenerateWideExponentProblem(std::uint64_t seed, std::uint64_t index) {
  // A single attempt is enough: a sign, 12 digits and an exponent such as E-300 stay far below the
  // length limit.
  TDraw draw(seed, index, 0);
  const int m = draw.Int(5, 45);
  const int n = m + 10;
  const auto number = [&draw] {
    mpz_class mantissa = draw.Int(100000, 999999);
    // Two draws of six digits each, since 12 digits do not fit a 32-bit int: 123456 and 789 give
    // 123456000789. The first half starts at 100000, so the mantissa always has 12 digits.
    mantissa = mantissa * 1000000 + draw.Int(0, 999999);
    if (draw.Sign() < 0) mantissa = -mantissa;
    TQ value(mantissa);
    value *= Power10(draw.Int(-300, 300));
    return value;
  };
  TLp lp;
  lp.A.assign(static_cast<std::size_t>(m), TQVector(static_cast<std::size_t>(n)));
  for (std::size_t i = 0; i < lp.A.size(); ++i) {
    for (TQ& a : lp.A[i]) a = number();
    lp.b.push_back(number());
  }
  for (int j = 0; j < n; ++j) lp.c.push_back(number());
  lp.what = "12-digit mantissas, exponents uniform in -300..300, nothing planted";
  return Written(lp, THardFamily::WideExponents);
}
