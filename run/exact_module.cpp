// The exact module simplex-exact.so: the exact answer (exact/exact_answer.h) behind the plain C
// interface of exact_module.h.

#include "run/exact_module.h"

#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "exact/exact_answer.h"

namespace {

// Allocated with malloc because the release functions use free; size() + 1 takes the terminating
// zero along.
char* Copy(const std::string& text) {
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (copy == nullptr) throw std::bad_alloc();
  std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

void Fill(TExactModuleValue& target, const TExactValue& value) {
  target.text = Copy(value.text);
  target.value = value.value;
}

// An empty list leaves `target` untouched, so it must already be zero: null items and a count of
// 0.
void Fill(TExactModuleValues& target, const std::vector<TExactValue>& values) {
  if (values.empty()) return;
  target.items =
      static_cast<TExactModuleValue*>(std::calloc(values.size(), sizeof(TExactModuleValue)));
  if (target.items == nullptr) throw std::bad_alloc();
  // The count rises before the value is copied. If copying the third text throws, the count is 3
  // and that text is still null from calloc, so Free visits all three entries and frees just what
  // was allocated.
  for (const TExactValue& value : values) Fill(target.items[target.count++], value);
}

// Both texts are copied even when the end is not finite, so the reader gets strings rather than
// null pointers.
void Fill(TExactModuleRangeEnd& target, const TExactRangeEnd& end) {
  target.finite = end.finite ? 1 : 0;
  target.variable = end.variable;
  Fill(target.value, end.value);
  Fill(target.objective, end.objective);
}

// A matrix by rows into one list.
void Fill(TExactModuleValues& target, const std::vector<std::vector<TExactValue>>& rows) {
  // Rows {1, 2, 3} and {4, 5, 6} become one list of six. The row length travels separately, and
  // the reader can cut the list back correctly only if all rows have the same length.
  std::vector<TExactValue> all;
  for (const std::vector<TExactValue>& row : rows) all.insert(all.end(), row.begin(), row.end());
  Fill(target, all);
}

void Fill(TExactModuleRanging& target, const TExactRanging& ranging) {
  target.present = ranging.present ? 1 : 0;
  // The number of costs serves as the row length for both A and the tableau, so their rows must
  // have as many entries as c.
  target.columns = static_cast<int>(ranging.c.size());
  Fill(target.A, ranging.A);
  Fill(target.b, ranging.b);
  Fill(target.c, ranging.c);
  if (!ranging.basis.empty()) {
    target.basis = static_cast<int*>(std::calloc(ranging.basis.size(), sizeof(int)));
    if (target.basis == nullptr) throw std::bad_alloc();
    // basisCount ends as the number of entries written, starting from the zeroed target.
    for (const int column : ranging.basis) target.basis[target.basisCount++] = column;
  }
  Fill(target.tableau, ranging.tableau);
  Fill(target.values, ranging.values);
  Fill(target.reducedCosts, ranging.reducedCosts);
  target.degenerate = ranging.degenerate ? 1 : 0;
  if (!ranging.costs.empty()) {
    target.costs = static_cast<TExactModuleCostRange*>(
        std::calloc(ranging.costs.size(), sizeof(TExactModuleCostRange)));
    if (target.costs == nullptr) throw std::bad_alloc();
    for (const TExactCostRange& range : ranging.costs) {
      // Counted before its texts are copied, as in the value lists, so that an exception midway
      // leaves a row Free can handle; calloc has set its pointers to null.
      TExactModuleCostRange& row = target.costs[target.costCount++];
      row.basic = range.basic ? 1 : 0;
      Fill(row.lower, range.lower);
      Fill(row.upper, range.upper);
    }
  }
  if (!ranging.rhs.empty()) {
    target.rhs = static_cast<TExactModuleRhsRange*>(
        std::calloc(ranging.rhs.size(), sizeof(TExactModuleRhsRange)));
    if (target.rhs == nullptr) throw std::bad_alloc();
    for (const TExactRhsRange& range : ranging.rhs) {
      // As with the costs, the row belongs to the count before anything in it is allocated.
      TExactModuleRhsRange& row = target.rhs[target.rhsCount++];
      Fill(row.lower, range.lower);
      Fill(row.upper, range.upper);
      Fill(row.dual, range.dual);
      row.degenerate = range.degenerate ? 1 : 0;
      row.downFinite = range.downFinite ? 1 : 0;
      Fill(row.down, range.down);
      row.upFinite = range.upFinite ? 1 : 0;
      Fill(row.up, range.up);
    }
  }
}

// Pointer and count are taken by reference because they are two separate fields of the reply; an
// empty path leaves both as they were.
void Fill(TExactModuleTableau*& target, int& count, const std::vector<TExactTableau>& path) {
  if (path.empty()) return;
  target = static_cast<TExactModuleTableau*>(std::calloc(path.size(), sizeof(TExactModuleTableau)));
  if (target == nullptr) throw std::bad_alloc();
  for (const TExactTableau& tableau : path) {
    TExactModuleTableau& step = target[count++];
    step.valid = tableau.valid ? 1 : 0;
    // The width is taken from the first row; a tableau without rows gets 0, from which the reader
    // makes no rows.
    step.columns = tableau.rows.empty() ? 0 : static_cast<int>(tableau.rows[0].size());
    Fill(step.rows, tableau.rows);
    Fill(step.values, tableau.values);
    Fill(step.reducedCosts, tableau.reducedCosts);
    Fill(step.objective, tableau.objective);
    Fill(step.ratios, tableau.ratios);
  }
}

// The request's path from its flat list; a malformed list ends where it stops making sense.
std::vector<TExactPathStep> PathOf(const int* path, int length) {
  std::vector<TExactPathStep> steps;
  int at = 0;
  // A step needs at least its three leading ints. From 1, 4, 2, 5, 6 the loop reads phase 1,
  // entering 4 and length 2, then the basis {5, 6}, and stops at 5.
  while (at + 3 <= length) {
    TExactPathStep step;
    step.phase = path[at];
    step.entering = path[at + 1];
    const int count = path[at + 2];
    at += 3;
    // Comparing with what remains, rather than adding `count` to `at`, cannot overflow. In a list
    // of 5 ints a length of 3 at this point exceeds the 2 left, and the unfinished step is not
    // added.
    if (count < 0 || count > length - at) break;
    step.basis.assign(path + at, path + at + count);
    at += count;
    steps.push_back(std::move(step));
  }
  return steps;
}

// Declared ahead because the overload for TExactModuleRanging calls it before its definition
// below.
void Free(TExactModuleValues& values);

void Free(TExactModuleRangeEnd& end) {
  std::free(end.value.text);
  std::free(end.objective.text);
}

// The texts inside the rows go first, since the arrays that hold their pointers are freed right
// after. A partly filled structure is fine too, as free ignores null.
void Free(TExactModuleRanging& ranging) {
  for (int k = 0; k < ranging.costCount; ++k) {
    Free(ranging.costs[k].lower);
    Free(ranging.costs[k].upper);
  }
  std::free(ranging.costs);
  for (int k = 0; k < ranging.rhsCount; ++k) {
    TExactModuleRhsRange& row = ranging.rhs[k];
    Free(row.lower);
    Free(row.upper);
    std::free(row.dual.text);
    std::free(row.down.text);
    std::free(row.up.text);
  }
  std::free(ranging.rhs);
  Free(ranging.A);
  Free(ranging.b);
  Free(ranging.c);
  std::free(ranging.basis);
  Free(ranging.tableau);
  Free(ranging.values);
  Free(ranging.reducedCosts);
  // Leaves no dangling pointers or stale counts, so freeing the structure again does nothing.
  ranging = TExactModuleRanging{};
}

// Each step's lists are freed before the array of steps; resetting pointer and count makes a
// second call harmless.
void Free(TExactModuleTableau*& path, int& count) {
  for (int k = 0; k < count; ++k) {
    TExactModuleTableau& step = path[k];
    Free(step.rows);
    Free(step.values);
    Free(step.reducedCosts);
    std::free(step.objective.text);
    Free(step.ratios);
  }
  std::free(path);
  path = nullptr;
  count = 0;
}

void Free(TExactModuleValues& values) {
  for (int k = 0; k < values.count; ++k) std::free(values.items[k].text);
  std::free(values.items);
  values = TExactModuleValues{};
}

}  // namespace

extern "C" {

// Accepts a complete, partly filled or zeroed reply and leaves it all zero. It must run in the
// module, whose allocator provided the storage.
__attribute__((visibility("default"))) void SimplexExactRelease4(TExactModuleReply* reply) {
  std::free(reply->errorText);
  std::free(reply->errorKind);
  std::free(reply->objective.text);
  Free(reply->x);
  Free(reply->y);
  Free(reply->ray);
  Free(reply->ranging);
  Free(reply->iterations, reply->iterationCount);
  *reply = TExactModuleReply{};
}

__attribute__((visibility("default"))) int SimplexExactSolve4(const TExactModuleRequest* request,
                                                              TExactModuleReply* reply) {
  // Exceptions derived from std::exception end in the handler below and become the return value 1,
  // because the caller may have a different C++ runtime.
  try {
    TExactRequest exactRequest;
    exactRequest.path = request->path;
    exactRequest.floatOutcome = static_cast<TRunOutcome>(request->floatOutcome);
    // The lists are copied out of the caller's arrays; an empty one may come as a null pointer
    // with a count of 0.
    exactRequest.columns.assign(request->columns, request->columns + request->columnCount);
    exactRequest.dropped.assign(request->dropped, request->dropped + request->droppedCount);
    exactRequest.ranging = request->ranging != 0;
    exactRequest.iterations = PathOf(request->iterations, request->iterationLength);
    const TExactReply answer = SolveExactly(exactRequest);
    // An unreadable problem is not a module failure: the reply stays all zero, so `readable` is 0,
    // and the call returns 0.
    if (!answer.readable) return 0;
    reply->readable = 1;
    reply->errorText = Copy(answer.errorText);
    reply->errorKind = Copy(answer.errorKind);
    reply->outcome = static_cast<int>(answer.outcome);
    reply->proven = answer.proven ? 1 : 0;
    reply->fromFloatBasis = answer.fromFloatBasis ? 1 : 0;
    reply->exchanges = answer.exchanges;
    Fill(reply->objective, answer.objective);
    Fill(reply->x, answer.x);
    Fill(reply->y, answer.y);
    Fill(reply->ray, answer.ray);
    Fill(reply->ranging, answer.ranging);
    Fill(reply->iterations, reply->iterationCount, answer.iterations);
    return 0;
  } catch (const std::exception& error) {
    // Frees whatever was filled in before the exception. The error text must be set after this, or
    // it would be freed as well; the caller then releases the reply once more to free it.
    SimplexExactRelease4(reply);
    // strdup may itself run out of memory and give null, so a caller must not count on a text
    // being there.
    reply->errorText = strdup(error.what());
    return 1;
  }
}

}  // extern "C"
