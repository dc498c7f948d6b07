#pragma once
// The solution listing of the output panel.

#include <string>
#include <vector>

#include "platform/output_panel.h"
#include "solver/workspace.h"

// ListSolution: appends exactly n lines "  x[i] =  value" to the panel: first the basic
// variables by increasing index with their values xB(k), then the nonbasic ones by increasing
// index with the value 0. Values in the general form with DecimalSeparator().
//   reads   basisList, nonbasisList, xB by value; n
void ListSolution(TIndexList basisList, TIndexList nonbasisList, TRowVector xB, TCount n,
                  IOutputPanel& panel);

// The same with the texts of some values given: variable j is listed with texts[j - 1] in place
// of its value where that text is not empty (a value that no 80-bit real holds).
void ListSolution(TIndexList basisList, TIndexList nonbasisList, TRowVector xB, TCount n,
                  const std::vector<std::string>& texts, IOutputPanel& panel);
