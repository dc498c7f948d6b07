// Phase 1: from the artificial basis to a feasible basis of problem columns, or infeasible.

#include <cmath>
#include <string>

#include "io/number_format.h"
#include "platform/fp_check.h"
#include "solver/log_line.h"
#include "solver/simplex_solver.h"

namespace {

void WriteNumberLine(TTextFileWriter& log, const char* before, int number, const char* after) {
  std::string& line = LogLine();
  line += before;
  AppendInt(line, number);
  line += after;
  log.WriteLine(line);
}

// Replacement search for the artificial variable at basis position i: the first problem column
// in nonbasis order whose transformed entry y(i) is usable as a pivot enters at position i.
bool ReplaceArtificial(const TMatrix& A, TCount m, TCount n, int i, TIndexList& basisList,
                       TIndexList& nonbasisList, TInverse& Binv, TRowVector& y,
                       TTextFileWriter& log) {
  for (int j = 1; j <= n; ++j) {
    const int q = nonbasisList(j);
    if (q > n) continue;
    for (int r = 1; r <= m; ++r) {
      TReal sum = 0;
      for (int s = 1; s <= m; ++s) sum = Binv(r, s) * A(s, q) + sum;
      y(r) = sum;
      CheckFp();
    }
    if (!(std::fabs(y(i)) > Eps)) continue;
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
                  TIndexList& basisList, TInverse& Binv, TTextFileWriter& log) {
  WriteNumberLine(log, "Gleichung ", e, " war ueberfluessig !");
  for (int r = e; r <= m - 1; ++r) {
    for (int j = 1; j <= n; ++j) A(r, j) = A(r + 1, j);
    b(r) = b(r + 1);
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

}  // namespace

void RunPhase1(TMatrix& A, TCount& m, TCount n, TRowVector& b, TIndexList& basisList,
               TIndexList& nonbasisList, TInverse& Binv, bool& infeasible, TTextFileWriter& log) {
  log.WriteLine("Phase 1 laeuft ...");
  log.WriteLine();

  // The artificial basis: column n + e is the unit column of equation e, basic at position e.
  TColVector cPhase1;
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

  TRowVector xB;
  TReal z = 0;
  bool bounded = true;
  IterateSimplex(A, m, static_cast<TCount>(n + m), b, cPhase1, basisList, nonbasisList,
                 ReinvertEvery, log, xB, z, cPhase1, Binv, bounded);

  infeasible = !(z < Eps);
  if (!infeasible) {
    // Walk over the basis positions: every artificial variable still basic (at value 0) is
    // exchanged for a problem column, or its equation is redundant and dropped.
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
        DropEquation(A, m, n, k - n, i, b, basisList, Binv, log);
      }
    }
    TIndexList compacted;
    int live = 0;
    for (int j = 1; j <= n; ++j) {
      if (nonbasisList(j) <= n) compacted(++live) = nonbasisList(j);
    }
    nonbasisList = compacted;
  }

  log.WriteLine();
  log.WriteLine("Phase 1 beendet");
  log.WriteLine();
}
