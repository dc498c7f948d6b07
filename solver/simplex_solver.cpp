// The two-phase driver: phase 1, phase 2, the acceptance test.

#include "solver/simplex_solver.h"

#include "platform/errors.h"
#include "platform/zeroed_storage.h"
#include "solver/acceptance.h"
#include "solver/simplex_state.h"

void SolveTwoPhase(TWorkspace& ws, TTextFileWriter& log, IOutputPanel& panel, TRunPath* path) {
  ws.trace = TSolveTrace();
  TSolveTrace& trace = ws.trace;
  const TAcceptanceTest acceptance(ws.A, ws.m, ws.n, ws.b);
  // The inverse on zero pages off the stack: a small problem touches only a few of them.
  const TZeroedPtr<TInverse> binvStorage = MakeZeroed<TInverse>();
  TSimplexState s(ws.A, ws.m, ws.n, ws.b, ws.basisList, ws.nonbasisList, *binvStorage, log, trace);
  s.path = path;
  ws.infeasible = false;
  panel.AddLine("Phase 1 wird gestartet !");
  ws.infeasible = !RunPhase1(s);
  // "Empty" and "unbounded" say that no optimum exists, a claim about every point of the
  // region that rounding cannot prove: the acceptance test never passes them, and they are
  // decided in exact arithmetic from the basis reached.
  if (!ws.infeasible) {
    panel.AddLine("Phase 2 wird gestartet !");
    log.WriteLine("Phase 2 wird gestartet !");
    // Phase 2 carries on with the inverse that phase 1 left, without forming it afresh.
    s.c = ws.c;
    s.columns = ws.n;
    s.phase = 2;
    bool bounded = true;
    try {
      bounded = IterateSimplex(s);
    } catch (const EIterationLimit&) {
      // The trace counts the exchanges that the run log shows up to the cap as well.
      trace.phase2Exchanges = s.tally.exchanges;
      trace.cycling = trace.cycling || s.tally.cycling;
      throw;
    }
    trace.phase2Exchanges = s.tally.exchanges;
    trace.cycling = trace.cycling || s.tally.cycling;
    ws.unbounded = !bounded;
    ws.xB = s.xB;
    ws.z = s.z;
    trace.accepted =
        bounded && acceptance.Optimum(ws.A, ws.m, s.b, ws.c, ws.basisList, ws.nonbasisList, s.Binv,
                                      ws.xB, ws.z, trace.valuesHold);
  }
  panel.AddLine("Simplex beendet !");
}
