#pragma once
// The solution listing of the output panel.

#include "platform/output_panel.h"
#include "solver/workspace.h"

// ListSolution: appends exactly n lines "  x[i] =  value" to the panel: first the basic
// variables by increasing index with their values xB(k), then the nonbasic ones by increasing
// index with the value 0. Values in the general form with DecimalSeparator().
//   reads   basisList, nonbasisList, xB by value; n
void ListSolution(TIndexList basisList, TIndexList nonbasisList, TRowVector xB, TCount n,
                  IOutputPanel& panel);
