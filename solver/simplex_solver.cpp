// The two-phase driver: phase 1, phase 2, the acceptance test.

#include "solver/simplex_solver.h"

#include "platform/zeroed_storage.h"
#include "solver/acceptance.h"
#include "solver/simplex_steps.h"

namespace {

void SolveTwoPhaseTraced(TMatrix& A, TCount& m, TCount n, const TRowVector& b, const TColVector& c,
                         TIndexList& basisList, TIndexList& nonbasisList, TTextFileWriter& log,
                         IOutputPanel& panel, TRowVector& xB, TReal& z, bool& infeasible,
                         bool& unbounded, TSolveTrace& trace) {
  const TAcceptanceTest acceptance(A, m, n, b);
  TRowVector bWork = b;
  // The inverse on zero pages off the stack: a small problem touches only a few of them.
  const TZeroedPtr<TInverse> binvStorage = MakeZeroed<TInverse>();
  TInverse& Binv = *binvStorage;
  infeasible = false;
  panel.AddLine("Phase 1 wird gestartet !");
  RunPhase1Traced(A, m, n, bWork, basisList, nonbasisList, Binv, infeasible, log, trace);
  // "Empty" and "unbounded" say that no optimum exists, a claim about every point of the
  // region that rounding cannot prove: the acceptance test never passes them, and they are
  // decided in exact arithmetic from the basis reached.
  if (!infeasible) {
    panel.AddLine("Phase 2 wird gestartet !");
    log.WriteLine("Phase 2 wird gestartet !");
    // Phase 2 carries on with the inverse that phase 1 left, without forming it afresh.
    bool bounded = true;
    TIterationTally tally;
    TColVector d;
    RunIterations(A, m, n, bWork, c, basisList, nonbasisList, ReinvertEvery, log, xB, z, d, Binv,
                  bounded, tally);
    trace.phase2Exchanges = tally.exchanges;
    trace.cycling = trace.cycling || tally.cycling;
    unbounded = !bounded;
    trace.accepted = bounded && acceptance.Optimum(A, m, bWork, c, basisList, nonbasisList, Binv,
                                                   xB, z, trace.valuesHold);
  }
  panel.AddLine("Simplex beendet !");
}

}  // namespace

void SolveTwoPhase(TMatrix& A, TCount& m, TCount n, TRowVector b, TColVector c,
                   TIndexList& basisList, TIndexList& nonbasisList, TTextFileWriter& log,
                   IOutputPanel& panel, TRowVector& xB, TReal& z, bool& infeasible,
                   bool& unbounded) {
  TSolveTrace trace;
  SolveTwoPhaseTraced(A, m, n, b, c, basisList, nonbasisList, log, panel, xB, z, infeasible,
                      unbounded, trace);
}

void SolveTwoPhase(TWorkspace& ws, TTextFileWriter& log, IOutputPanel& panel) {
  ws.trace = TSolveTrace();
  SolveTwoPhaseTraced(ws.A, ws.m, ws.n, ws.b, ws.c, ws.basisList, ws.nonbasisList, log, panel,
                      ws.xB, ws.z, ws.infeasible, ws.unbounded, ws.trace);
}
