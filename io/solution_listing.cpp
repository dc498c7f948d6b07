#include "io/solution_listing.h"

// Placeholder until the listing lands.
void ListSolution(TIndexList, TIndexList, TRowVector, TCount, IOutputPanel&) {}
