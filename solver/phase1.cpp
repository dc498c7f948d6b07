// Phase 1: from the artificial basis to a feasible basis of problem columns, or infeasible.

#include <cmath>
#include <string>

#include "platform/errors.h"
#include "platform/fp_check.h"
#include "platform/number_format.h"
#include "solver/log_line.h"
#include "solver/simplex_solver.h"
#include "solver/simplex_steps.h"
#include "solver/tolerances.h"

namespace {

using TEquationNumbers = TArray1<TCount, MaxRows>;  // current equation -> its number as read

void WriteNumberLine(TTextFileWriter& log, const char* before, int number, const char* after) {
  std::string& line = LogLine();
  line += before;
  AppendInt(line, number);
  line += after;
  log.WriteLine(line);
}

// The artificial basis: rows with b(i) < 0 negated over columns 1..n; column n + e is the unit
// column of equation e, basic at position e with cost 1; Binv = I; the nonbasis list 1..n with
// costs 0.
void SetUpArtificialBasis(TMatrix& A, TCount m, TCount n, TRowVector& b, TIndexList& basisList,
                          TIndexList& nonbasisList, TInverse& Binv, TColVector& cPhase1) {
  for (int i = 1; i <= m; ++i) {
    if (b(i) < 0) {
      b(i) = -b(i);
      for (int j = 1; j <= n; ++j) A(i, j) = -A(i, j);
    }
    for (int k = 1; k <= m; ++k) {
      A(i, n + k) = k == i ? 1.0L : 0.0L;
      Binv(i, k) = k == i ? 1.0L : 0.0L;
    }
    cPhase1(n + i) = 1;
    basisList(i) = static_cast<std::uint8_t>(n + i);
  }
  for (int j = 1; j <= n; ++j) {
    cPhase1(j) = 0;
    nonbasisList(j) = static_cast<std::uint8_t>(j);
  }
}

// sum |b_i|, the scale of phase 1's verdict.
TReal SumOfMagnitudes(const TRowVector& b, TCount m) {
  TReal sum = 0;
  for (int i = 1; i <= m; ++i) sum = std::fabs(b(i)) + sum;
  CheckFp();
  return sum;
}

// sum_k |Binv(i, k) * A(k, q)|, the magnitudes of the terms that form y(i) of column q.
TReal TermMagnitudes(const TInverse& Binv, TCount m, const TMatrix& A, int i, int q) {
  TReal sum = 0;
  for (int k = 1; k <= m; ++k) sum = std::fabs(Binv(i, k) * A(k, q)) + sum;
  CheckFp();
  return sum;
}

// Replacement search for the artificial variable at basis position i: the first problem column
// q in nonbasis order whose pivot y(i) is usable (UsableReplacementPivot) and more than
// cancellation noise (BeyondCancellation against the terms Binv(i, k) * A(k, q)) enters at
// position i. An artificial variable whose y(i) is noise in every column marks a redundant
// equation.
bool ReplaceArtificial(const TMatrix& A, TCount m, TCount n, int i, TIndexList& basisList,
                       TIndexList& nonbasisList, TInverse& Binv, TRowVector& y,
                       TTextFileWriter& log) {
  for (int j = 1; j <= n; ++j) {
    const int q = nonbasisList(j);
    if (q > n) continue;
    TransformColumn(Binv, m, A, q, y);
    TReal yMax = 0;
    for (int r = 1; r <= m; ++r) yMax = std::fmax(yMax, std::fabs(y(r)));
    if (!UsableReplacementPivot(y(i), yMax) ||
        !BeyondCancellation(y(i), TermMagnitudes(Binv, m, A, i, q))) {
      continue;
    }
    WriteNumberLine(log, "Variable ", q, " kommt in die Basis");
    UpdateInverse(Binv, m, static_cast<TCount>(i), y);
    nonbasisList(j) = basisList(i);
    basisList(i) = static_cast<std::uint8_t>(q);
    return true;
  }
  return false;
}

// Drops equation e, whose artificial column stands at basis position i (usually i = e): row e
// of A and b(e) go, and so do basis position i with row i of Binv and column e of Binv; later
// rows, positions and columns move up by one. Row i of Binv times every problem column is 0,
// so equation e is a combination of the others; and column e of Binv is the unit vector of
// position i, so what remains is the inverse of the reduced basis.
void DropEquation(TMatrix& A, TCount& m, TCount n, int e, int i, TRowVector& b,
                  TIndexList& basisList, TInverse& Binv, TEquationNumbers& asRead,
                  TSolveTrace& trace, TTextFileWriter& log) {
  WriteNumberLine(log, "Gleichung ", e, " war ueberfluessig !");
  trace.droppedEquations(++trace.droppedCount) = asRead(e);
  for (int r = e; r <= m - 1; ++r) {
    for (int j = 1; j <= n; ++j) A(r, j) = A(r + 1, j);
    b(r) = b(r + 1);
    asRead(r) = asRead(r + 1);
  }
  for (int r = i; r <= m - 1; ++r) {
    basisList(r) = basisList(r + 1);
    for (int s = 1; s <= m; ++s) Binv(r, s) = Binv(r + 1, s);
  }
  basisList(m) = 0;
  for (int s = e; s <= m - 1; ++s) {
    for (int r = 1; r <= m - 1; ++r) Binv(r, s) = Binv(r, s + 1);
  }
  --m;
  // The artificial columns of the later equations take the numbers of their new places.
  for (int r = 1; r <= m; ++r) {
    if (basisList(r) > n + e) --basisList(r);
  }
}

// Walk over the basis positions: every artificial variable still basic (at value 0) is
// exchanged for a problem column, or its equation is redundant and dropped.
void WalkOverBasis(TMatrix& A, TCount& m, TCount n, TRowVector& b, TIndexList& basisList,
                   TIndexList& nonbasisList, TInverse& Binv, TSolveTrace& trace,
                   TTextFileWriter& log) {
  TEquationNumbers asRead;
  for (int e = 1; e <= m; ++e) asRead(e) = static_cast<TCount>(e);
  TRowVector y;
  int i = 1;
  while (i <= m) {
    const int k = basisList(i);
    if (k <= n) {
      ++i;
      continue;
    }
    WriteNumberLine(log, "Variable ", k, " muss aus der Basis");
    if (!ReplaceArtificial(A, m, n, i, basisList, nonbasisList, Binv, y, log)) {
      DropEquation(A, m, n, k - n, i, b, basisList, Binv, asRead, trace, log);
    }
  }
}

// Compaction: the problem columns of nonbasisList(1..n), in their order, then zeros.
void CompactNonbasis(TCount n, TIndexList& nonbasisList) {
  TIndexList compacted;
  int live = 0;
  for (int j = 1; j <= n; ++j) {
    if (nonbasisList(j) <= n) compacted(++live) = nonbasisList(j);
  }
  nonbasisList = compacted;
}

// Phase 1's residue may be the rounding that the updates of the inverse accumulated. Judged from
// a fresh inversion of the final basis, into `Binv`, with values xB refined on their residual up
// to RefinementSteps times, the system is feasible when the magnitudes of the artificial
// values sum below FeasibleAfterPhase1's threshold and no value lies below
// -Phase1ValueSlack * max |xB| (the plain sum z would prove nothing: artificial values below 0
// bring it to or below 0 at any residue).
bool ShowsFeasiblePoint(const TRowVector& xB, TCount m, const TColVector& cPhase1,
                        const TIndexList& basisList, TReal sumAbsB) {
  TReal artificial = 0;
  TReal xMax = 0;
  for (int i = 1; i <= m; ++i) {
    if (cPhase1(basisList(i)) != 0) artificial = std::fabs(xB(i)) + artificial;
    xMax = std::fmax(xMax, std::fabs(xB(i)));
  }
  CheckFp();
  for (int i = 1; i <= m; ++i) {
    if (xB(i) < -Phase1ValueSlack * xMax) return false;
  }
  return FeasibleAfterPhase1(artificial, sumAbsB);
}

bool FreshlyFeasible(const TMatrix& A, TCount m, const TRowVector& b, const TColVector& cPhase1,
                     const TIndexList& basisList, TReal sumAbsB, TInverse& Binv, TRowVector& xB,
                     TReal& z) {
  InvertBasis(A, m, basisList, Binv);
  ComputeBasicValues(Binv, m, b, cPhase1, basisList, xB, z);
  bool feasible = ShowsFeasiblePoint(xB, m, cPhase1, basisList, sumAbsB);
  for (int step = 1; !feasible && step <= RefinementSteps; ++step) {
    RefineBasicValues(A, m, b, cPhase1, basisList, Binv, xB, z);
    feasible = ShowsFeasiblePoint(xB, m, cPhase1, basisList, sumAbsB);
  }
  return feasible;
}

}  // namespace

void RunPhase1Traced(TMatrix& A, TCount& m, TCount n, TRowVector& b, TIndexList& basisList,
                     TIndexList& nonbasisList, TInverse& Binv, bool& infeasible,
                     TTextFileWriter& log, TSolveTrace& trace) {
  log.WriteLine("Phase 1 laeuft ...");
  log.WriteLine();

  TColVector cPhase1;
  SetUpArtificialBasis(A, m, n, b, basisList, nonbasisList, Binv, cPhase1);
  TRowVector xB;
  TReal z = 0;
  TColVector d;
  bool bounded = true;
  TIterationTally tally;
  try {
    RunIterations(A, m, static_cast<TCount>(n + m), b, cPhase1, basisList, nonbasisList,
                  ReinvertEvery, log, xB, z, d, Binv, bounded, tally);
  } catch (const EIterationLimit&) {
    // The trace counts the exchanges that the run log shows up to the cap as well.
    trace.phase1Exchanges = tally.exchanges;
    trace.cycling = trace.cycling || tally.cycling;
    throw;
  }
  const TReal sumAbsB = SumOfMagnitudes(b, m);
  infeasible = !FeasibleAfterPhase1(z, sumAbsB);
  if (infeasible) infeasible = !FreshlyFeasible(A, m, b, cPhase1, basisList, sumAbsB, Binv, xB, z);
  trace.phase1Exchanges = tally.exchanges;
  trace.cycling = trace.cycling || tally.cycling;

  if (!infeasible) {
    WalkOverBasis(A, m, n, b, basisList, nonbasisList, Binv, trace, log);
    CompactNonbasis(n, nonbasisList);
  }

  log.WriteLine();
  log.WriteLine("Phase 1 beendet");
  log.WriteLine();
}

void RunPhase1(TMatrix& A, TCount& m, TCount n, TRowVector& b, TIndexList& basisList,
               TIndexList& nonbasisList, TInverse& Binv, bool& infeasible, TTextFileWriter& log) {
  TSolveTrace trace;
  RunPhase1Traced(A, m, n, b, basisList, nonbasisList, Binv, infeasible, log, trace);
}
