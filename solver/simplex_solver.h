#pragma once
// The two-phase revised simplex method with an explicit basis inverse, for
//   min c.x  subject to  A.x = b,  x >= 0,   A: m x n, m <= 50, n + m <= 100.
// Phase 1 minimises the sum of artificial variables from the artificial basis; phase 2
// minimises c.x from the basis that phase 1 leaves. Every iteration recomputes xB = Binv.b,
// pi = cB.Binv and d = c_N - pi.A_N from Binv, prices by the most negative reduced cost,
// chooses the leaving row by the minimum-ratio test and updates Binv by one pivot (a fresh
// Gauss-Jordan inversion on every ReinvertEvery-th pivot). Every iteration is written to the
// run log. The solve's state (simplex_state.h) is one object that phase 1, the iterations and
// their steps share.
//
// Tolerances that decide something take the data's scale into account (tolerances.h). The
// outcome then faces one acceptance test (acceptance.h), whose verdict the trace records: an
// outcome it does not pass is in doubt, and the caller has it decided in exact arithmetic.
//
// Errors: ERangeError (index checks), EMathError (floating-point faults, checked after every
// arithmetic step), EInOutError (run log writes), EIterationLimit (more than 20000 iterations
// in one call of IterateSimplex).

#include <cstdint>

#include "platform/output_panel.h"
#include "platform/text_file.h"
#include "solver/simplex_state.h"
#include "solver/workspace.h"

// InvertBasis: Binv := B^-1 by Gauss-Jordan with partial pivoting, where column k of B is
// column basisList(k) of A (rows 1..m).
//   reads   A; m and basisList by value
//   writes  Binv(1..m, 1..m), overwritten; entries outside that block untouched
//   returns false when a pivot column with no candidate above Eps was skipped: Binv is then
//           not the inverse of B
//   pre     1 <= m <= MaxRows
bool InvertBasis(const TMatrix& A, TCount m, TIndexList basisList, TInverse& Binv);

// UpdateInverse: Binv := E * Binv, in place, when basis position r changes (y = Binv * a_q).
//   E = I except column r:  -y(i)/y(r) for i != r,  1/y(r) at (r, r).
//   pre     y(r) != 0, 1 <= r <= m (the callers guarantee both)
void UpdateInverse(TInverse& Binv, TCount m, TCount r, TRowVector y);

// WriteIterationReport: the basis with its values, the nonbasis with its reduced costs and the
// objective value, in blocks of six columns, closed by a line of asterisks and an empty line.
void WriteIterationReport(TTextFileWriter& log, TCount m, TCount K, const TIndexList& basisList,
                          const TRowVector& xB, const TIndexList& nonbasisList, const TColVector& d,
                          TReal z);

// IterateSimplex: revised simplex iterations from the feasible basis of the state (basisList,
// nonbasisList, Binv its inverse) over its columns in play with its costs c, until optimal
// (returns true) or unbounded below (returns false). Each iteration: xB = Binv.b, z = cB.xB,
// pi = cB.Binv, d = c_N - pi.A_N, the report, then CHUZC (most negative d, ties to the earliest
// position; optimal unless d < -Eps), FTRAN y = Binv.a_q, CHUZR (smallest xB(i)/y(i) over the
// rows whose y(i) is eligible beside max |y|, else over y(i) > Eps; ties to the lowest row), the
// exchange line, and UpdateInverse, or InvertBasis on every reinvertEvery-th pivot. With no
// nonbasic column the basis is optimal at once.
//   reads   the state's A, m, b, c, columns, reinvertEvery
//   writes  basisList, nonbasisList, Binv (in and out); xB, z, pi, d, y of the final basis;
//           pivots, smallestIndexRule and tally, which start afresh with the call
//   cycling when the ordered state (basisList, nonbasisList) at the start of an iteration
//           repeats one of the call, the line "Zyklus erkannt: ..." is written and the rest of
//           the call prices and ratio-tests by the smallest-index rule (Bland); a call that
//           reaches its 10001st iteration without that switch writes "Kein Ende nach 10000
//           Iterationen: ..." before it and goes on by the same rule
//   throws  EIterationLimit when an iteration would be the 20001st of the call
bool IterateSimplex(TSimplexState& s);

// RunPhase1: a first feasible basis of A.x = b, x >= 0 (returns true), or none (false): rows
// with b(i) < 0 negated, artificial columns n+1..n+m as the starting basis, min sum of
// artificials by IterateSimplex, feasible when the sum it ends at is below max(Eps, 1E-14 * sum
// |b_i|) (FeasibleAfterPhase1), or, when it is not, at the fresh inversion of the final basis,
// complete (no pivot skipped), with refined values (the walk then goes on with that inverse); then
// every artificial variable still basic is exchanged for the first problem column (nonbasis order)
// whose |y(i)| is above Eps, not negligible beside max |y| and not cancellation noise beside its
// terms, or its equation is dropped as redundant (also when the column stands at a position other
// than its equation's, and also the last equation, leaving m = 0); finally the nonbasis list keeps
// only problem columns.
//   throws  EIterationLimit from the iterations
//   writes  A (row signs, artificial columns n+1..n+m, dropped rows), m (decreased per
//           dropped equation), b, c (phase 1's costs), basisList, nonbasisList, Binv, and in the
//           trace the exchanges of its iterations, the equations dropped (numbers as read) and
//           whether its iterations met a cycle
bool RunPhase1(TSimplexState& s);

// SolveTwoPhase on the workspace: phase 1, then phase 2 when feasible; announces the phases in
// the panel; then the acceptance test of the outcome (acceptance.h), which may give an
// optimum's listed values one refinement step. Reads m, n, A, b, c; writes A, m, basisList,
// nonbasisList (in place), xB, z, infeasible, unbounded, and trace (reset first) with what the
// solve did and the acceptance test's verdict. b and c stay as read. A `path` that is given
// (empty) receives the run's path (run_path.h) as the run log gets it, also up to an error.
void SolveTwoPhase(TWorkspace& ws, TTextFileWriter& log, IOutputPanel& panel,
                   TRunPath* path = nullptr);
