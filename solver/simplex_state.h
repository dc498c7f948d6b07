#pragma once
// The state of one solve, in one object: the problem as phase 1 leaves it, the basis with its
// inverse, the values and prices of the current basis, the course of the current call of the
// iterations, and the record (the run log and the trace). Phase 1, the iteration loop and the
// steps of an iteration all work on it, so that a step names only what it adds to it: a choice,
// a basis position.

#include <cstdint>

#include "platform/text_file.h"
#include "solver/run_path.h"
#include "solver/workspace.h"

// What one call of the iteration loop did besides its results.
struct TIterationTally {
  std::int32_t exchanges = 0;  // "Tausche" exchanges made
  bool cycling = false;        // the smallest-index rule took over (a repeat or 10000 iterations)
};

struct TSimplexState {
  // A and m in place, b copied; the basis lists and Binv in place; nothing else is set.
  TSimplexState(TMatrix& matrix, TCount& rows, TCount problemColumns, const TRowVector& rhs,
                TIndexList& basis, TIndexList& nonbasis, TInverse& inverse, TTextFileWriter& runLog,
                TSolveTrace& solveTrace)
      : b(rhs),
        A(matrix),
        m(rows),
        basisList(basis),
        nonbasisList(nonbasis),
        Binv(inverse),
        log(runLog),
        trace(solveTrace),
        n(problemColumns) {}

  // The number of nonbasic columns of the current call.
  TCount NonbasicCount() const { return static_cast<TCount>(columns - m); }

  // The members stand by their size (the reals, the references, the counts and flags), so that
  // the state carries little padding.

  // --- The problem (A and m in place) and the costs of the current call ---
  // The solve's own right-hand side: phase 1 negates and shortens it with the rows of A.
  TRowVector b;
  // The costs of the current call (phase 1's: 0 for the problem columns, 1 for the artificial
  // ones; phase 2's: c as read); its columns in play are `columns` below.
  TColVector c;

  // --- The values and prices of the basis, as the last iteration computed them ---
  TRowVector xB;  // xB = Binv.b
  TReal z = 0;    // z = cB.xB
  TRowVector pi;  // pi = cB.Binv
  TColVector d;   // d(k) = c(col) - pi.A(., col), col = nonbasisList(k)
  TRowVector y;   // the transformed entering column Binv.A(., col)

  // A and m in the caller's storage: phase 1 negates rows, adds the artificial columns n + 1..
  // n + m and drops redundant equations (m then decreases).
  TMatrix& A;
  TCount& m;

  // --- The basis ---
  TIndexList& basisList;     // basisList(k): the column basic at position k, k = 1..m
  TIndexList& nonbasisList;  // nonbasisList(k): the nonbasic columns, k = 1..NonbasicCount()
  TInverse& Binv;            // rows by basis position, columns by equation

  // --- The record ---
  TTextFileWriter& log;      // the run log
  TSolveTrace& trace;        // what the solve did, for the reports that script against the tool
  TRunPath* path = nullptr;  // the path of the run, recorded beside the log; null: not recorded

  // --- The course of the current call ---
  std::int32_t reinvertEvery = ReinvertEvery;  // the re-inversion period
  std::int32_t pivots = 0;                     // pivots since the last fresh inversion
  TIterationTally tally;

  TCount n;                        // problem columns
  TCount columns = 0;              // columns in play: n + m in phase 1, n in phase 2
  std::uint8_t phase = 1;          // the phase of the current call
  bool smallestIndexRule = false;  // pricing and ratio test by the smallest index
};
