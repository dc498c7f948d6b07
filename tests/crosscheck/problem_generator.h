#pragma once
// Seeded random linear programs in equality standard form, min c.x s.t. A.x = b, x >= 0,
// across the capacity of the tool (0 <= m <= 50, n + m <= 100), for the cross-check against
// GLPK and the peer benchmark.
//
// Every number is a dyadic k * 2^e, exact in a double and in decimal, in one of three ranges:
//   Integers    small integers (|a| <= 9);
//   Dyadic      k * 2^e with |k| < 100, -6 <= e <= 4 (about 1/64 to 1600);
//   Wide        k * 2^e with 1 <= |k| <= 15, -6 <= e <= 13 (1/64 to about 1.2E5, log-uniform),
//               solutions up to about 1.5E4 and right-hand sides up to about 1E9.
// Right-hand sides and costs built from them stay exact, so the problem file, our 80-bit reader
// and GLPK's double model hold the same problem.
//
// Kinds, each made so that its outcome is known by construction:
//   Optimal      b = A.x0 with x0 >= 0 (primal feasible) and c = A^T.y + s with s >= 0 (dual
//                feasible), so a finite optimum exists; when s(j) = 0 wherever x0(j) > 0
//                (complementary slackness, "planted"), x0 is optimal and the optimum is c.x0;
//   Degenerate   like Optimal, but sparse, with x0 mostly zero and many rows with b(i) = 0;
//   Infeasible   a Farkas certificate: y^T.A = s >= 0 and y^T.b < 0;
//   Unbounded    b = A.x0 and a ray r >= 0 with A.r = 0 and c.r < 0;
//   Random       A, b and c drawn at random (the outcome is whatever it is).
// On top of any kind: redundant rows (copies, multiples or sums of other rows), rows negated
// (negative right-hand sides) and a shuffled row order; none changes the feasible set.

#include <cstdint>
#include <string>
#include <vector>

enum class TProblemKind { Optimal, Degenerate, Infeasible, Unbounded, Random };
enum class TOutcome { Optimum, Infeasible, Unbounded };
enum class TValueRange { Integers, Dyadic, Wide };

const char* KindName(TProblemKind kind);
const char* OutcomeName(TOutcome outcome);

struct TProblemData {
  int m = 0;
  int n = 0;
  std::vector<std::vector<long double>> A;  // m rows of n coefficients, 0-based here
  std::vector<long double> b;               // m entries
  std::vector<long double> c;               // n entries
  TProblemKind kind = TProblemKind::Random;
  TValueRange range = TValueRange::Integers;
  bool known = false;  // whether `expected` holds by construction
  TOutcome expected = TOutcome::Optimum;
  bool knownZ = false;  // whether the optimum `z` holds by construction (exactly)
  bool zGiven = false;  // `z` was given with a file, to the digits written there
  long double z = 0;
  std::string remark;                // what was drawn, for the first line of the problem file
  std::vector<long double> witness;  // a feasible x0 (kinds Optimal, Degenerate, Unbounded)
};

// The problem numbered `index` of the run seeded with `seed`; the same pair always gives the
// same problem, so one failing problem of a long run can be replayed alone.
TProblemData GenerateProblem(std::uint64_t seed, std::uint64_t index);

// A problem of a given kind and size (for the benchmarks): m + n <= 100, m <= 50.
TProblemData GenerateProblemOfKind(std::uint64_t seed, TProblemKind kind, int m, int n,
                                   bool integers, bool dense);

// The problem file text: "m n remark", one line per row with its n coefficients and b(i),
// then the n costs on one line. Numbers are written exactly.
std::string ProblemFileText(const TProblemData& problem);

// Reads a problem file of the simple layout above (m and n, rest of that line skipped, each
// row's rest of line skipped after b(i), then the costs), independently of the tool's reader.
// Only plain decimal numbers are accepted. Raises std::runtime_error on anything else.
TProblemData ReadSimpleProblemFile(const std::string& path);

// The exact decimal text of a value that is a small integer or a dyadic k * 2^e.
std::string ExactText(long double value);
