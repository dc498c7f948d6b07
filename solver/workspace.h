#pragma once
// The solver workspace: the fixed-size arrays, counts, tolerance and capacities that every
// routine of the solver shares. Reals are 80-bit extended (long double on x86-64); counts and
// indices are unsigned 8-bit; arrays are indexed from 1 and checked (ERangeError).

#include <cstdint>

#include "platform/checked_array.h"

using TReal = long double;
using TCount = std::uint8_t;

inline constexpr int MaxRows = 50;    // equations
inline constexpr int MaxCols = 100;   // variables, artificial columns of phase 1 included
inline constexpr TReal Eps = 1E-11L;  // the one tolerance of the solver
inline constexpr std::int32_t ReinvertEvery = 10;  // pivots between fresh inversions

using TMatrix = TArray2<TReal, MaxRows, MaxCols>;   // A(i, j)
using TInverse = TArray2<TReal, MaxRows, MaxRows>;  // Binv(basis position, equation)
using TRowVector = TArray1<TReal, MaxRows>;         // b, xB, pi, y
using TColVector = TArray1<TReal, MaxCols>;         // c, d
using TIndexList = TArray1<std::uint8_t, MaxCols>;  // column numbers; 0 names no column

// What a solve did beyond the result, for reports that script against the tool (the batch
// companion's JSON): filled by the two-phase driver, all zero before it runs.
struct TSolveTrace {
  std::int32_t phase1Exchanges = 0;           // exchanges ("Tausche") made by phase 1's iterations
  std::int32_t phase2Exchanges = 0;           // exchanges made by phase 2's iterations
  TCount droppedCount = 0;                    // equations phase 1 dropped as redundant
  TArray1<TCount, MaxRows> droppedEquations;  // their numbers as read, in the order dropped
  // The smallest-index rule took over a call: at a repeated state ("Zyklus erkannt") or after
  // 10000 iterations ("Kein Ende nach 10000 Iterationen").
  bool cycling = false;
  // Periodic inversions of the iterations that skipped a pivot (InvertBasis found a column
  // singular at Eps): the iterations went on with the inverse as formed, and the outcome's own
  // fresh inversion in the acceptance test decides whether it passes.
  std::int32_t incompleteInversions = 0;
  // The acceptance test proved the optimum by enclosure, its listed values included
  // (acceptance.h); when false, the outcome is in doubt and only the exact solver can decide it.
  bool accepted = false;
  // The listed values of an optimum hold by the listing's rule (acceptance.h), whatever the
  // proof says.
  bool valuesHold = false;
};

// What one press of Start owns, all zero at the start of the press.
// The reals come first and the small members last, so that the struct carries little padding.
struct TWorkspace {
  TMatrix A;
  TRowVector b;
  TColVector c;
  TRowVector xB;            // xB(k): value of column basisList(k)
  TReal z = 0;              // objective value of the final basis
  TIndexList basisList;     // basisList(k): the column basic in row position k, k = 1..m
  TIndexList nonbasisList;  // live part: the nonbasic columns
  TCount m = 0;             // equations in play; phase 1 decreases it for every redundant equation
  TCount n = 0;             // variables as read
  bool infeasible = false;
  bool unbounded = false;
  TSolveTrace trace;
};
