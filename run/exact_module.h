#pragma once
// The exact part of simplex-batch as a module of its own (simplex-exact.so, linked with GMP),
// which simplex-batch loads only when --exact asks for it, so that an ordinary run neither
// loads nor binds GMP. A plain C interface: the module and the program each keep their own C++
// runtime, so nothing of C++ (no exception, no allocation) crosses it.

extern "C" {

// The float run, as the exact part starts from it.
struct TExactModuleRequest {
  const char* path;    // the problem file as opened
  int outcome;         // TRunOutcome of the float run
  const int* columns;  // its final basis (completed runs), columnCount entries
  int columnCount;
  const int* dropped;  // the equations phase 1 dropped, droppedCount entries
  int droppedCount;
};

// A list of texts.
struct TExactModuleTexts {
  char** items;
  int count;
};

// The exact part, every value as text (TExactText). All storage belongs to the module and is
// given back with SimplexExactRelease.
struct TExactModuleReply {
  int readable;     // 0: the file does not read as a problem (no exact part)
  char* errorText;  // not empty: no checked answer; or why the module failed
  int outcome;      // TRunOutcome of the checked answer
  int proven;
  char* objective;
  TExactModuleTexts x;
  TExactModuleTexts y;
  TExactModuleTexts ray;
};

// Fills `reply` (all zero on entry) and returns 0; returns 1 when the module itself failed
// (memory exhausted), with the reason in reply->errorText.
using TSimplexExactSolve = int(const TExactModuleRequest* request, TExactModuleReply* reply);
// Frees what SimplexExactSolve put into `reply`.
using TSimplexExactRelease = void(TExactModuleReply* reply);

}  // extern "C"

// The names of the two functions in the module.
inline constexpr const char* SimplexExactSolveName = "SimplexExactSolve";
inline constexpr const char* SimplexExactReleaseName = "SimplexExactRelease";
