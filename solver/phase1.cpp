// Phase 1: from the artificial basis to a feasible basis of problem columns, or infeasible.

#include <cmath>
#include <string>

#include "platform/errors.h"
#include "platform/fp_check.h"
#include "platform/number_format.h"
#include "solver/log_line.h"
#include "solver/simplex_solver.h"
#include "solver/simplex_state.h"
#include "solver/simplex_steps.h"
#include "solver/tolerances.h"

namespace {

using TEquationNumbers = TArray1<TCount, MaxRows>;  // current equation -> its number as read

// A line of the walk over the basis, in the run log and in the path when it is recorded.
void WriteWalkLine(TSimplexState& s, TWalkKind kind, int number) {
  std::string& line = LogLine();
  line += WalkTextBefore(kind);
  AppendInt(line, number);
  line += WalkTextAfter(kind);
  s.log.WriteLine(line);
  if (s.path != nullptr) s.path->walk.push_back({kind, number});
}

// The artificial basis: rows with b(i) < 0 negated over columns 1..n; column n + e is the unit
// column of equation e, basic at position e with cost 1; Binv = I; the nonbasis list 1..n with
// costs 0; n + m columns in play.
void SetUpArtificialBasis(TSimplexState& s) {
  const TCount m = s.m;
  const TCount n = s.n;
  TMatrix& A = s.A;
  TInverse& Binv = s.Binv;
  for (int i = 1; i <= m; ++i) {
    if (s.b(i) < 0) {
      s.b(i) = -s.b(i);
      for (int j = 1; j <= n; ++j) A(i, j) = -A(i, j);
    }
    for (int k = 1; k <= m; ++k) {
      A(i, n + k) = k == i ? 1.0L : 0.0L;
      Binv(i, k) = k == i ? 1.0L : 0.0L;
    }
    s.c(n + i) = 1;
    s.basisList(i) = static_cast<std::uint8_t>(n + i);
  }
  for (int j = 1; j <= n; ++j) {
    s.c(j) = 0;
    s.nonbasisList(j) = static_cast<std::uint8_t>(j);
  }
  s.columns = static_cast<TCount>(n + m);
}

// sum |b_i|, the scale of phase 1's verdict.
TReal SumOfMagnitudes(const TRowVector& b, TCount m) {
  TReal sum = 0;
  for (int i = 1; i <= m; ++i) sum = std::fabs(b(i)) + sum;
  CheckFp();
  return sum;
}

// sum_k |Binv(i, k) * A(k, q)|, the magnitudes of the terms that form y(i) of column q.
TReal TermMagnitudes(const TSimplexState& s, int i, int q) {
  const TCount m = s.m;
  TReal sum = 0;
  for (int k = 1; k <= m; ++k) sum = std::fabs(s.Binv(i, k) * s.A(k, q)) + sum;
  CheckFp();
  return sum;
}

// Replacement search for the artificial variable at basis position i: the first problem column
// q in nonbasis order whose pivot y(i) is usable (UsableReplacementPivot) and more than
// cancellation noise (BeyondCancellation against the terms Binv(i, k) * A(k, q)) enters at
// position i. An artificial variable whose y(i) is noise in every column marks a redundant
// equation.
bool ReplaceArtificial(TSimplexState& s, int i) {
  const TCount n = s.n;
  for (int j = 1; j <= n; ++j) {
    const int q = s.nonbasisList(j);
    if (q > n) continue;
    TransformColumn(s.Binv, s.m, s.A, q, s.y);
    TReal yMax = 0;
    for (int r = 1; r <= s.m; ++r) yMax = FMax(yMax, std::fabs(s.y(r)));
    if (!UsableReplacementPivot(s.y(i), yMax) ||
        !BeyondCancellation(s.y(i), TermMagnitudes(s, i, q))) {
      continue;
    }
    WriteWalkLine(s, TWalkKind::Enters, q);
    UpdateInverse(s.Binv, s.m, static_cast<TCount>(i), s.y);
    s.nonbasisList(j) = s.basisList(i);
    s.basisList(i) = static_cast<std::uint8_t>(q);
    return true;
  }
  return false;
}

// Drops the equation e whose artificial column n + e stands at basis position i (usually
// i = e): row e of A and b(e) go, and so do basis position i with row i of Binv and column e
// of Binv; later rows, positions and columns move up by one. Row i of Binv times every problem
// column is 0, so equation e is a combination of the others; and column e of Binv is the unit
// vector of position i, so what remains is the inverse of the reduced basis. asRead maps the
// current equations to their numbers as read.
void DropEquation(TSimplexState& s, int i, TEquationNumbers& asRead) {
  const TCount n = s.n;
  TCount& m = s.m;
  const int e = s.basisList(i) - n;
  WriteWalkLine(s, TWalkKind::Dropped, e);
  s.trace.droppedEquations(++s.trace.droppedCount) = asRead(e);
  for (int r = e; r <= m - 1; ++r) {
    for (int j = 1; j <= n; ++j) s.A(r, j) = s.A(r + 1, j);
    s.b(r) = s.b(r + 1);
    asRead(r) = asRead(r + 1);
  }
  for (int r = i; r <= m - 1; ++r) {
    s.basisList(r) = s.basisList(r + 1);
    for (int c = 1; c <= m; ++c) s.Binv(r, c) = s.Binv(r + 1, c);
  }
  s.basisList(m) = 0;
  for (int c = e; c <= m - 1; ++c) {
    for (int r = 1; r <= m - 1; ++r) s.Binv(r, c) = s.Binv(r, c + 1);
  }
  --m;
  // The artificial columns of the later equations take the numbers of their new places.
  for (int r = 1; r <= m; ++r) {
    if (s.basisList(r) > n + e) --s.basisList(r);
  }
}

// Walk over the basis positions: every artificial variable still basic (at value 0) is
// exchanged for a problem column, or its equation is redundant and dropped.
void WalkOverBasis(TSimplexState& s) {
  TEquationNumbers asRead;
  for (int e = 1; e <= s.m; ++e) asRead(e) = static_cast<TCount>(e);
  int i = 1;
  while (i <= s.m) {
    const int k = s.basisList(i);
    if (k <= s.n) {
      ++i;
      continue;
    }
    WriteWalkLine(s, TWalkKind::Leaves, k);
    if (!ReplaceArtificial(s, i)) DropEquation(s, i, asRead);
  }
}

// Compaction: the problem columns of nonbasisList(1..n), in their order, then zeros.
void CompactNonbasis(TSimplexState& s) {
  TIndexList compacted;
  int live = 0;
  for (int j = 1; j <= s.n; ++j) {
    if (s.nonbasisList(j) <= s.n) compacted(++live) = s.nonbasisList(j);
  }
  s.nonbasisList = compacted;
}

// Phase 1's residue may be the rounding that the updates of the inverse accumulated. Judged from
// a fresh inversion of the final basis, into `Binv`, with values xB refined on their residual up
// to RefinementSteps times, the system is feasible when the magnitudes of the artificial
// values sum below FeasibleAfterPhase1's threshold and no value lies below
// -Phase1ValueSlack * max |xB| (the plain sum z would prove nothing: artificial values below 0
// bring it to or below 0 at any residue). An inversion that skips a pivot shows nothing: the
// verdict stays "empty", which the exact judge decides in any case.
bool ShowsFeasiblePoint(const TSimplexState& s, TReal sumAbsB) {
  TReal artificial = 0;
  TReal xMax = 0;
  for (int i = 1; i <= s.m; ++i) {
    if (s.c(s.basisList(i)) != 0) artificial = std::fabs(s.xB(i)) + artificial;
    xMax = FMax(xMax, std::fabs(s.xB(i)));
  }
  CheckFp();
  for (int i = 1; i <= s.m; ++i) {
    if (s.xB(i) < -Phase1ValueSlack * xMax) return false;
  }
  return FeasibleAfterPhase1(artificial, sumAbsB);
}

bool FreshlyFeasible(TSimplexState& s, TReal sumAbsB) {
  if (!InvertBasis(s.A, s.m, s.basisList, s.Binv)) return false;
  ComputeValues(s);
  bool feasible = ShowsFeasiblePoint(s, sumAbsB);
  for (int step = 1; !feasible && step <= RefinementSteps; ++step) {
    RefineBasicValues(s.A, s.m, s.b, s.c, s.basisList, s.Binv, s.xB, s.z);
    feasible = ShowsFeasiblePoint(s, sumAbsB);
  }
  return feasible;
}

}  // namespace

bool RunPhase1(TSimplexState& s) {
  s.log.WriteLine("Phase 1 laeuft ...");
  s.log.WriteLine();
  if (s.path != nullptr) {
    s.path->m = s.m;
    s.path->n = s.n;
  }

  SetUpArtificialBasis(s);
  try {
    IterateSimplex(s);
  } catch (const EIterationLimit&) {
    // The trace counts the exchanges that the run log shows up to the cap as well.
    s.trace.phase1Exchanges = s.tally.exchanges;
    s.trace.cycling = s.trace.cycling || s.tally.cycling;
    throw;
  }
  const TReal sumAbsB = SumOfMagnitudes(s.b, s.m);
  const bool feasible = FeasibleAfterPhase1(s.z, sumAbsB) || FreshlyFeasible(s, sumAbsB);
  s.trace.phase1Exchanges = s.tally.exchanges;
  s.trace.cycling = s.trace.cycling || s.tally.cycling;

  if (feasible) {
    WalkOverBasis(s);
    CompactNonbasis(s);
  }

  s.log.WriteLine();
  s.log.WriteLine("Phase 1 beendet");
  s.log.WriteLine();
  return feasible;
}
