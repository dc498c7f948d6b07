// The exact module simplex-exact.so: the exact answer (exact/exact_answer.h) behind the plain C
// interface of exact_module.h.

#include "run/exact_module.h"

#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "exact/exact_answer.h"

namespace {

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

void Fill(TExactModuleValues& target, const std::vector<TExactValue>& values) {
  if (values.empty()) return;
  target.items =
      static_cast<TExactModuleValue*>(std::calloc(values.size(), sizeof(TExactModuleValue)));
  if (target.items == nullptr) throw std::bad_alloc();
  for (const TExactValue& value : values) Fill(target.items[target.count++], value);
}

void Fill(TExactModuleRangeEnd& target, const TExactRangeEnd& end) {
  target.finite = end.finite ? 1 : 0;
  target.variable = end.variable;
  Fill(target.value, end.value);
  Fill(target.objective, end.objective);
}

void Fill(TExactModuleRanging& target, const TExactRanging& ranging) {
  target.present = ranging.present ? 1 : 0;
  target.degenerate = ranging.degenerate ? 1 : 0;
  if (!ranging.costs.empty()) {
    target.costs = static_cast<TExactModuleCostRange*>(
        std::calloc(ranging.costs.size(), sizeof(TExactModuleCostRange)));
    if (target.costs == nullptr) throw std::bad_alloc();
    for (const TExactCostRange& range : ranging.costs) {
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

void Free(TExactModuleRangeEnd& end) {
  std::free(end.value.text);
  std::free(end.objective.text);
}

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
  ranging = TExactModuleRanging{};
}

void Free(TExactModuleValues& values) {
  for (int k = 0; k < values.count; ++k) std::free(values.items[k].text);
  std::free(values.items);
  values = TExactModuleValues{};
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void SimplexExactRelease3(TExactModuleReply* reply) {
  std::free(reply->errorText);
  std::free(reply->errorKind);
  std::free(reply->objective.text);
  Free(reply->x);
  Free(reply->y);
  Free(reply->ray);
  Free(reply->ranging);
  *reply = TExactModuleReply{};
}

__attribute__((visibility("default"))) int SimplexExactSolve3(const TExactModuleRequest* request,
                                                              TExactModuleReply* reply) {
  try {
    TExactRequest exactRequest;
    exactRequest.path = request->path;
    exactRequest.floatOutcome = static_cast<TRunOutcome>(request->floatOutcome);
    exactRequest.columns.assign(request->columns, request->columns + request->columnCount);
    exactRequest.dropped.assign(request->dropped, request->dropped + request->droppedCount);
    exactRequest.ranging = request->ranging != 0;
    const TExactReply answer = SolveExactly(exactRequest);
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
    return 0;
  } catch (const std::exception& error) {
    SimplexExactRelease3(reply);
    reply->errorText = strdup(error.what());
    return 1;
  }
}

}  // extern "C"
