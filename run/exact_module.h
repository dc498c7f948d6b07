#pragma once
// The exact answer (exact/exact_answer.h) as a module of its own (simplex-exact.so, linked with
// GMP), which the window and simplex-batch load only when they need an exact answer, so that an
// ordinary run neither loads nor binds GMP. A plain C interface carrying the entry point's
// request and reply: the module and the program each keep their own C++ runtime, so nothing of
// C++ (no exception, no allocation) crosses it.

extern "C" {

// TExactRequest.
struct TExactModuleRequest {
  const char* path;    // the problem file as opened
  int floatOutcome;    // TRunOutcome of the float run
  const int* columns;  // its final basis (completed runs), columnCount entries
  int columnCount;
  const int* dropped;  // the equations phase 1 dropped, droppedCount entries
  int droppedCount;
  int ranging;  // also the sensitivity analysis
  // TExactRequest::iterations, one after another: phase, entering column, the basis's length
  // k, then the k basic columns; iterationLength ints in all.
  const int* iterations;
  int iterationLength;
};

// TExactValue.
struct TExactModuleValue {
  char* text;
  long double value;
};

// A list of values.
struct TExactModuleValues {
  TExactModuleValue* items;
  int count;
};

// TExactRangeEnd.
struct TExactModuleRangeEnd {
  int finite;
  TExactModuleValue value;
  TExactModuleValue objective;
  int variable;
};

// TExactCostRange.
struct TExactModuleCostRange {
  int basic;
  TExactModuleRangeEnd lower;
  TExactModuleRangeEnd upper;
};

// TExactRhsRange.
struct TExactModuleRhsRange {
  TExactModuleRangeEnd lower;
  TExactModuleRangeEnd upper;
  TExactModuleValue dual;
  int degenerate;
  int downFinite;
  TExactModuleValue down;
  int upFinite;
  TExactModuleValue up;
};

// TExactRanging.
struct TExactModuleRanging {
  int present;
  int degenerate;
  TExactModuleCostRange* costs;
  int costCount;
  TExactModuleRhsRange* rhs;
  int rhsCount;
  int columns;           // n: the row length of A and of the tableau (by rows)
  TExactModuleValues A;  // m * n
  TExactModuleValues b;
  TExactModuleValues c;
  int* basis;
  int basisCount;
  TExactModuleValues tableau;  // m * n
  TExactModuleValues values;
  TExactModuleValues reducedCosts;
};

// TExactTableau.
struct TExactModuleTableau {
  int valid;
  int columns;              // the row length of `rows`
  TExactModuleValues rows;  // by rows
  TExactModuleValues values;
  TExactModuleValues reducedCosts;
  TExactModuleValue objective;
  TExactModuleValues ratios;  // an empty text: no ratio
};

// TExactReply. All storage belongs to the module and is given back with SimplexExactRelease.
struct TExactModuleReply {
  int readable;
  char* errorText;  // not empty: no checked answer; or why the module failed
  char* errorKind;
  int outcome;  // TRunOutcome
  int proven;
  int fromFloatBasis;
  int exchanges;
  TExactModuleValue objective;
  TExactModuleValues x;
  TExactModuleValues y;
  TExactModuleValues ray;
  TExactModuleRanging ranging;
  TExactModuleTableau* iterations;
  int iterationCount;
};

// Fills `reply` (all zero on entry) and returns 0; returns 1 when the module itself failed
// (memory exhausted), with the reason in reply->errorText.
using TSimplexExactSolve = int(const TExactModuleRequest* request, TExactModuleReply* reply);
// Frees what SimplexExactSolve put into `reply`.
using TSimplexExactRelease = void(TExactModuleReply* reply);

}  // extern "C"

// The names of the two functions in the module; a change of the structures above changes them,
// so that a program never calls a module of another form.
inline constexpr const char* SimplexExactSolveName = "SimplexExactSolve4";
inline constexpr const char* SimplexExactReleaseName = "SimplexExactRelease4";
