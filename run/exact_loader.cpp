#include "run/exact_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <new>
#include <vector>

#include "run/exact_module.h"

namespace {

constexpr const char* ModuleName = "simplex-exact.so";

struct TModule {
  TSimplexExactSolve* solve = nullptr;
  TSimplexExactRelease* release = nullptr;
};

TModule& Module() {
  static TModule module;
  return module;
}

// The folder of the running program, with its closing slash; empty when unknown.
std::string ProgramFolder() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof path) return "";
  const std::string program(path, static_cast<std::size_t>(length));
  return program.substr(0, program.rfind('/') + 1);
}

std::vector<std::string> TextsOf(const TExactModuleTexts& texts) {
  std::vector<std::string> values;
  values.reserve(texts.count > 0 ? static_cast<std::size_t>(texts.count) : 0);
  for (int k = 0; k < texts.count; ++k) values.emplace_back(texts.items[k]);
  return values;
}

}  // namespace

EExactModuleMissing::EExactModuleMissing(const std::string& what)
    : EError("Die exakte Arithmetik ist nicht verfügbar: " + what) {}

void LoadExactModule() {
  TModule& module = Module();
  if (module.solve != nullptr) return;
  const std::string folder = ProgramFolder();
  if (folder.empty()) throw EExactModuleMissing("der Programmordner ist unbekannt");
  const std::string installed = folder + SIMPLEX_EXACT_MODULE_DIR "/" + ModuleName;
  void* handle = dlopen(installed.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    // Named after the installed place, where the module belongs.
    const std::string failure = dlerror();
    handle = dlopen((folder + ModuleName).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) throw EExactModuleMissing(failure);
  }
  module.solve = reinterpret_cast<TSimplexExactSolve*>(dlsym(handle, SimplexExactSolveName));
  module.release = reinterpret_cast<TSimplexExactRelease*>(dlsym(handle, SimplexExactReleaseName));
  if (module.solve == nullptr || module.release == nullptr) {
    module = TModule{};
    throw EExactModuleMissing(ModuleName + std::string(": Einsprungpunkt fehlt"));
  }
}

std::optional<TExactText> SolveExactlyByModule(const TFloatRun& run) {
  LoadExactModule();
  const TModule& module = Module();
  const TRunOutcome outcome = FloatOutcome(run);
  std::vector<int> columns;
  std::vector<int> dropped;
  if (outcome != TRunOutcome::Error) {
    columns = FinalBasisColumns(*run.state);
    dropped = DroppedEquations(*run.state);
  }
  const TExactModuleRequest request{run.path.c_str(), static_cast<int>(outcome),
                                    columns.data(),   static_cast<int>(columns.size()),
                                    dropped.data(),   static_cast<int>(dropped.size())};
  TExactModuleReply reply{};
  if (module.solve(&request, &reply) != 0) {
    module.release(&reply);
    throw std::bad_alloc();
  }
  std::optional<TExactText> text;
  if (reply.readable != 0) {
    text.emplace();
    text->errorText = reply.errorText;
    text->outcome = static_cast<TRunOutcome>(reply.outcome);
    text->proven = reply.proven != 0;
    text->objective = reply.objective;
    text->x = TextsOf(reply.x);
    text->y = TextsOf(reply.y);
    text->ray = TextsOf(reply.ray);
  }
  module.release(&reply);
  return text;
}
