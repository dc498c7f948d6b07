#pragma once
// simplex-batch's way to the exact part: the module simplex-exact.so, loaded on first use from
// the folder where the package installs it beside the program (SIMPLEX_EXACT_MODULE_DIR,
// relative to the program's own folder), or else from the program's own folder (the build
// tree).

#include <optional>
#include <string>

#include "batch/exact_text.h"
#include "batch/float_run.h"
#include "platform/errors.h"

// The module could not be loaded; the message says why.
class EExactModuleMissing : public EError {
 public:
  explicit EExactModuleMissing(const std::string& what);
};

// Loads the module unless it is loaded already.
//   throws  EExactModuleMissing
void LoadExactModule();

// The exact part of `run` (SolveExactly in exact_part.h) through the module; nullopt when the
// file does not read as a problem and the run ended in that reading error.
//   throws  EExactModuleMissing, std::bad_alloc
std::optional<TExactText> SolveExactlyByModule(const TFloatRun& run);
