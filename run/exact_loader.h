#pragma once
// The way of the window and simplex-batch to the exact answer: the module simplex-exact.so,
// loaded on first use from the folder where the package installs it beside the programs
// (SIMPLEX_EXACT_MODULE_DIR, relative to the program's own folder), or else from the program's
// own folder (the build tree).

#include <string>

#include "platform/errors.h"
#include "run/exact_access.h"

// The module could not be loaded; the message says why.
class EExactModuleMissing : public EError {
 public:
  explicit EExactModuleMissing(const std::string& what);
  const char* Kind() const noexcept override { return "exact_module_unavailable"; }
};

// Loads the module unless it is loaded already.
//   throws  EExactModuleMissing
void LoadExactModule();

// The exact answer through the module, loaded on the first call; calls from several threads
// run side by side (the module is loaded once).
class TModuleExactSolver final : public IExactSolver {
 public:
  //   throws  EExactModuleMissing, std::bad_alloc
  TExactReply Solve(const TExactRequest& request) override;
};
