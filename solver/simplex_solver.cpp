#include "solver/simplex_solver.h"

// Placeholder bodies until the solver lands.
void InvertBasis(const TMatrix&, TCount, TIndexList, TInverse&) {}
void UpdateInverse(TInverse&, TCount, TCount, TRowVector) {}
void WriteIterationReport(TTextFileWriter&, TCount, TCount, const TIndexList&, const TRowVector&,
                          const TIndexList&, const TColVector&, TReal) {}
void IterateSimplex(const TMatrix&, TCount, TCount, TRowVector, TColVector, TIndexList&,
                    TIndexList&, std::int32_t, TTextFileWriter&, TRowVector&, TReal&,
                    TColVector&, TInverse&, bool& bounded) {
  bounded = true;
}
void RunPhase1(TMatrix&, TCount&, TCount, TRowVector&, TIndexList&, TIndexList&, TInverse&,
               bool& infeasible, TTextFileWriter&) {
  infeasible = false;
}
void SolveTwoPhase(TMatrix&, TCount&, TCount, TRowVector, TColVector, TIndexList&, TIndexList&,
                   TTextFileWriter&, IOutputPanel& panel, TRowVector&, TReal&, bool& infeasible,
                   bool& unbounded) {
  infeasible = unbounded = false;
  panel.AddLine("Phase 1 wird gestartet !");
  panel.AddLine("Simplex beendet !");
}
