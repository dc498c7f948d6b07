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

void Free(TExactModuleValues& values) {
  for (int k = 0; k < values.count; ++k) std::free(values.items[k].text);
  std::free(values.items);
  values = TExactModuleValues{};
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void SimplexExactRelease2(TExactModuleReply* reply) {
  std::free(reply->errorText);
  std::free(reply->errorKind);
  std::free(reply->objective.text);
  Free(reply->x);
  Free(reply->y);
  Free(reply->ray);
  *reply = TExactModuleReply{};
}

__attribute__((visibility("default"))) int SimplexExactSolve2(const TExactModuleRequest* request,
                                                              TExactModuleReply* reply) {
  try {
    TExactRequest exactRequest;
    exactRequest.path = request->path;
    exactRequest.floatOutcome = static_cast<TRunOutcome>(request->floatOutcome);
    exactRequest.columns.assign(request->columns, request->columns + request->columnCount);
    exactRequest.dropped.assign(request->dropped, request->dropped + request->droppedCount);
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
    return 0;
  } catch (const std::exception& error) {
    SimplexExactRelease2(reply);
    reply->errorText = strdup(error.what());
    return 1;
  }
}

}  // extern "C"
