// The exact module simplex-exact.so: the exact part of one file behind the plain C interface of
// exact_module.h.

#include "run/exact_module.h"

#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "batch/exact_part.h"

namespace {

// The copy comes from malloc, terminator included, because SimplexExactRelease gives it back with
// free. Exhausted memory is raised as std::bad_alloc, which SimplexExactSolve turns into its
// return value 1.
char* Copy(const std::string& text) {
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (copy == nullptr) throw std::bad_alloc();
  std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

void Fill(TExactModuleTexts& texts, const std::vector<std::string>& values) {
  if (values.empty()) return;
  // calloc leaves the slots null and count grows one text at a time, so when Copy throws halfway,
  // Free still finds a consistent array to release.
  texts.items = static_cast<char**>(std::calloc(values.size(), sizeof(char*)));
  if (texts.items == nullptr) throw std::bad_alloc();
  for (const std::string& value : values) texts.items[texts.count++] = Copy(value);
}

void Free(TExactModuleTexts& texts) {
  for (int k = 0; k < texts.count; ++k) std::free(texts.items[k]);
  std::free(texts.items);
  texts = TExactModuleTexts{};
}

}  // namespace

extern "C" {

// Frees whatever the pointers hold, so they must be null or from malloc. The reset at the end
// clears them, so a second call frees nothing twice.
__attribute__((visibility("default"))) void SimplexExactRelease(TExactModuleReply* reply) {
  std::free(reply->errorText);
  std::free(reply->objective);
  Free(reply->x);
  Free(reply->y);
  Free(reply->ray);
  *reply = TExactModuleReply{};
}

__attribute__((visibility("default"))) int SimplexExactSolve(const TExactModuleRequest* request,
                                                             TExactModuleReply* reply) {
  try {
    TFloatVerdict verdict;
    verdict.outcome = static_cast<TRunOutcome>(request->outcome);
    verdict.basis.columns.assign(request->columns, request->columns + request->columnCount);
    verdict.basis.dropped.assign(request->dropped, request->dropped + request->droppedCount);
    const std::optional<TExactPart> part = SolveExactly(request->path, verdict);
    // The reply stays as the caller passed it, readable included, so the caller must hand in a
    // cleared one to recognise this case.
    if (!part) return 0;
    const TExactText text = AsText(*part);
    reply->readable = 1;
    reply->errorText = Copy(text.errorText);
    reply->outcome = static_cast<int>(text.outcome);
    reply->proven = text.proven ? 1 : 0;
    reply->objective = Copy(text.objective);
    Fill(reply->x, text.x);
    Fill(reply->y, text.y);
    Fill(reply->ray, text.ray);
    return 0;
  } catch (const std::exception& error) {
    // The failure may come after some fields are filled; they are released first, so that the
    // reply carries the error text alone.
    SimplexExactRelease(reply);
    reply->errorText = strdup(error.what());
    return 1;
  }
}

}  // extern "C"
