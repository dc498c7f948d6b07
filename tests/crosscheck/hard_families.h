#pragma once
// Seeded families of hard problems for the cross-check (crosscheck --family hard): data that the
// ordinary generator does not make, of the kind a user may type. Every number is a decimal and
// is written exactly (digits and a power of ten), and the outcome is planted wherever the
// construction allows it: an optimum with its value (a feasible x0 and costs c = A^T.y + s with
// s >= 0 and s(j) = 0 where x0(j) > 0), an empty region (a combination y of the rows with
// y^T.A >= 0 and y^T.b < 0) or a ray r >= 0 with A.r = 0 and c.r < 0 beside a feasible x0. All
// of it is built in rational arithmetic, so the plant holds for the problem as written; the run
// reads each number rounded to 80 bits. A problem without a plant is judged by the checked
// exact answer.
//
// The families (problem k of a seed draws one, then its parameters):
//   Scaled      a planted problem of small integers whose rows and columns are multiplied by
//               d * 10^e (d = 1..9), the e spread over 2 to 24 decades (rows, columns or both);
//   Parallel    rows that equal another row times +-10^p (|p| <= 3) up to a perturbation of
//               10^-6 .. 10^-14, coefficients of that size beside ones of 1 (where they decide
//               the optimum), and with one chance in three a pair of exactly parallel rows whose
//               right-hand sides differ by that much relative (an empty region);
//   Cycling     Beale's and Kuhn's cycling examples (columns possibly permuted, rows and columns
//               possibly scaled) and random degenerate problems built to stall: entries -1, 0,
//               1, most right-hand sides 0, repeated columns and tied costs;
//   KleeMinty   the Klee-Minty cube of dimension d = 2..33 in standard form (d equations, d
//               slacks): min -sum B^(d-j) x(j) s.t. 2 sum_{j<i} B^(i-j) x(j) + x(i) + s(i) =
//               B^(2(i-1)), base B = 2, 3, 5 or 10, optimum -B^(2(d-1)); the classic one (B =
//               10, as written) or with rows and columns scaled and permuted;
//   Mixed       two or three of these side by side, hidden by adding multiples +-d * 10^p of
//               rows to other rows, then possibly scaled; rows and columns shuffled.
// Sizes run over the capacity of the tool (m <= 50, m + n <= 100).
//
// Apart from these (crosscheck --family wide): wide exponents, every number of A, b and c a
// 12-digit mantissa times 10^e with e uniform in -300..300 and a random sign, m from 5 to 45 and
// n = m + 10 (the trial's file was 45 x 55); nothing planted, each is judged by the checked exact
// answer. Its exact part is what the exact solver must decide in seconds.

#include <cstdint>
#include <string>

#include "tests/crosscheck/problem_generator.h"

enum class THardFamily { Scaled, Parallel, Cycling, KleeMinty, Mixed, WideExponents };

const char* HardFamilyName(THardFamily family);

struct THardProblem {
  // As the run reads it, each number rounded to 80 bits, with what is planted (`known`,
  // `expected`, `knownZ` and `z`, the planted optimum rounded); `range` is Wide, so that a run
  // ending "Numerisch instabil" is counted as one without an answer, as on wide-range data.
  TProblemData data;
  std::string text;  // the problem file, every number exactly as built
  THardFamily family = THardFamily::Scaled;
};

// Problem `index` of the hard families seeded with `seed`; the same pair always gives the same
// problem.
THardProblem GenerateHardProblem(std::uint64_t seed, std::uint64_t index);

// Problem `index` of the wide-exponent family seeded with `seed`.
THardProblem GenerateWideExponentProblem(std::uint64_t seed, std::uint64_t index);
