// The two-phase driver.

#include "solver/simplex_solver.h"

void SolveTwoPhase(TMatrix& A, TCount& m, TCount n, TRowVector b, TColVector c,
                   TIndexList& basisList, TIndexList& nonbasisList, TTextFileWriter& log,
                   IOutputPanel& panel, TRowVector& xB, TReal& z, bool& infeasible,
                   bool& unbounded) {
  TInverse Binv;
  infeasible = false;
  panel.AddLine("Phase 1 wird gestartet !");
  RunPhase1(A, m, n, b, basisList, nonbasisList, Binv, infeasible, log);
  if (!infeasible) {
    panel.AddLine("Phase 2 wird gestartet !");
    log.WriteLine("Phase 2 wird gestartet !");
    // Phase 2 carries on with the inverse that phase 1 left, without forming it afresh.
    TColVector d;
    bool bounded = true;
    IterateSimplex(A, m, n, b, c, basisList, nonbasisList, ReinvertEvery, log, xB, z, d, Binv,
                   bounded);
    unbounded = !bounded;
  }
  panel.AddLine("Simplex beendet !");
}
