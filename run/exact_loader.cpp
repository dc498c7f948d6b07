/*
 * Reaches the exact solver in a shared library through a C interface. A request first goes through
 * LoadedModule, which finds the library and its two functions under a mutex; it is then flattened
 * into arrays the module only borrows, and the C structures that come back are copied into C++
 * types. The module's storage is released after that copying, by the module's own function. The
 * pair of function pointers is the state shared between threads, and a failed load leaves both
 * null, so a later call tries again.
 */
#include "run/exact_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstddef>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "run/exact_module.h"

namespace {

constexpr const char* ModuleName = "simplex-exact.so";

// Outside LoadedModule's lock the two pointers are either both null or both set, which is why
// testing `solve` alone is enough there.
struct TModule {
  TSimplexExactSolve* solve = nullptr;
  TSimplexExactRelease* release = nullptr;
};

// The static is built at the first call; its contents are guarded by the lock in LoadedModule, the
// one caller.
TModule& Module() {
  static TModule module;
  return module;
}

// The folder of the running program, with its closing slash; empty when unknown.
std::string ProgramFolder() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  // readlink writes no terminating zero and cuts a long path silently, so a result that fills the
  // whole buffer counts as unknown.
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof path) return "";
  const std::string program(path, static_cast<std::size_t>(length));
  // "/opt/bin/tool" gives "/opt/bin/": the last slash is at 8, so the first 9 characters stay.
  return program.substr(0, program.rfind('/') + 1);
}

// A zeroed structure has a null text, from which a std::string must not be built; it becomes an
// empty text.
TExactValue ValueOf(const TExactModuleValue& value) {
  return {value.text != nullptr ? value.text : "", value.value};
}

std::vector<TExactValue> ValuesOf(const TExactModuleValues& values) {
  std::vector<TExactValue> converted;
  // A negative count would turn into a huge size in the cast, so it reserves nothing, and the loop
  // below then adds nothing.
  converted.reserve(values.count > 0 ? static_cast<std::size_t>(values.count) : 0);
  for (int k = 0; k < values.count; ++k) converted.push_back(ValueOf(values.items[k]));
  return converted;
}

TExactRangeEnd EndOf(const TExactModuleRangeEnd& end) {
  TExactRangeEnd converted;
  converted.finite = end.finite != 0;
  converted.value = ValueOf(end.value);
  converted.objective = ValueOf(end.objective);
  converted.variable = end.variable;
  return converted;
}

// A matrix by rows of `columns` entries.
std::vector<std::vector<TExactValue>> RowsOf(const TExactModuleValues& values, int columns) {
  std::vector<std::vector<TExactValue>> rows;
  const std::vector<TExactValue> all = ValuesOf(values);
  if (columns <= 0) return rows;
  const auto width = static_cast<std::size_t>(columns);
  // With 6 values and a width of 3, rows start at 0 and 3; with 7 values the last one fills no row
  // and is left out.
  for (std::size_t k = 0; k + width <= all.size(); k += width) {
    rows.emplace_back(all.begin() + static_cast<std::ptrdiff_t>(k),
                      all.begin() + static_cast<std::ptrdiff_t>(k + width));
  }
  return rows;
}

// `columns` is the row length of both A and the tableau, which arrive as flat lists; the flags
// arrive as ints, where nonzero means true.
TExactRanging RangingOf(const TExactModuleRanging& ranging) {
  TExactRanging converted;
  converted.A = RowsOf(ranging.A, ranging.columns);
  converted.b = ValuesOf(ranging.b);
  converted.c = ValuesOf(ranging.c);
  converted.basis.assign(ranging.basis, ranging.basis + ranging.basisCount);
  converted.tableau = RowsOf(ranging.tableau, ranging.columns);
  converted.values = ValuesOf(ranging.values);
  converted.reducedCosts = ValuesOf(ranging.reducedCosts);
  converted.present = ranging.present != 0;
  converted.degenerate = ranging.degenerate != 0;
  for (int k = 0; k < ranging.costCount; ++k) {
    const TExactModuleCostRange& range = ranging.costs[k];
    converted.costs.push_back({range.basic != 0, EndOf(range.lower), EndOf(range.upper)});
  }
  for (int k = 0; k < ranging.rhsCount; ++k) {
    const TExactModuleRhsRange& range = ranging.rhs[k];
    TExactRhsRange row;
    row.lower = EndOf(range.lower);
    row.upper = EndOf(range.upper);
    row.dual = ValueOf(range.dual);
    row.degenerate = range.degenerate != 0;
    row.downFinite = range.downFinite != 0;
    row.down = ValueOf(range.down);
    row.upFinite = range.upFinite != 0;
    row.up = ValueOf(range.up);
    converted.rhs.push_back(row);
  }
  return converted;
}

// Each step brings its own row length, so tableaux of different widths can follow one another in a
// path.
std::vector<TExactTableau> PathOf(const TExactModuleTableau* path, int count) {
  std::vector<TExactTableau> converted;
  for (int k = 0; k < count; ++k) {
    const TExactModuleTableau& step = path[k];
    TExactTableau tableau;
    tableau.valid = step.valid != 0;
    tableau.rows = RowsOf(step.rows, step.columns);
    tableau.values = ValuesOf(step.values);
    tableau.reducedCosts = ValuesOf(step.reducedCosts);
    tableau.objective = ValueOf(step.objective);
    tableau.ratios = ValuesOf(step.ratios);
    converted.push_back(std::move(tableau));
  }
  return converted;
}

// TExactRequest::path as the module's flat list.
std::vector<int> FlatPath(const std::vector<TExactPathStep>& path) {
  // Phase 1, entering column 4 and basis {5, 6} become 1, 4, 2, 5, 6. The length before the basis
  // lets PathOf in the module find where the next step begins.
  std::vector<int> flat;
  for (const TExactPathStep& step : path) {
    flat.push_back(step.phase);
    flat.push_back(step.entering);
    flat.push_back(static_cast<int>(step.basis.size()));
    flat.insert(flat.end(), step.basis.begin(), step.basis.end());
  }
  return flat;
}

// The module, loaded by the first caller; a caller that comes while it loads waits for it. The
// window asks from its GUI thread (a press) and from the thread that builds a report at once.
//   throws  EExactModuleMissing
TModule LoadedModule() {
  static std::mutex loading;
  const std::lock_guard<std::mutex> lock(loading);
  TModule& module = Module();
  if (module.solve != nullptr) return module;
  const std::string folder = ProgramFolder();
  if (folder.empty()) throw EExactModuleMissing("der Programmordner ist unbekannt");
  const std::string installed = folder + SIMPLEX_EXACT_MODULE_DIR "/" + ModuleName;
  // Functions are bound at their first call: GMP exports some 350, and binding them all at the
  // load cost more than the whole exact answer to a small problem. The module and GMP come with
  // the package, built against each other.
  void* handle = dlopen(installed.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (handle == nullptr) {
    // Named after the installed place, where the module belongs.
    const std::string failure = dlerror();
    // The first failure's text is copied into a string before this call, because another dlopen
    // may overwrite what dlerror returned.
    handle = dlopen((folder + ModuleName).c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (handle == nullptr) throw EExactModuleMissing(failure);
  }
  module.solve = reinterpret_cast<TSimplexExactSolve*>(dlsym(handle, SimplexExactSolveName));
  module.release = reinterpret_cast<TSimplexExactRelease*>(dlsym(handle, SimplexExactReleaseName));
  if (module.solve == nullptr || module.release == nullptr) {
    // Clearing both pointers keeps a half-found pair from passing the test for `solve` at the next
    // call.
    module = TModule{};
    throw EExactModuleMissing(ModuleName + std::string(": Einsprungpunkt fehlt"));
  }
  // Returned as a copy made under the lock, so that callers use the pointers without holding it.
  return module;
}

}  // namespace

EExactModuleMissing::EExactModuleMissing(const std::string& what)
    : EError("Die exakte Arithmetik ist nicht verfügbar: " + what) {}

// Lets a caller meet a load failure before its first Solve; the pointers stay in Module() for
// later calls.
void LoadExactModule() { LoadedModule(); }

TExactReply TModuleExactSolver::Solve(const TExactRequest& request) {
  // The module keeps no state between calls: calls from several threads run side by side.
  const TModule module = LoadedModule();
  // This list must live until module.solve returns, since the module request holds only pointers
  // into it and into `request`.
  const std::vector<int> iterations = FlatPath(request.iterations);
  const TExactModuleRequest moduleRequest{request.path.c_str(),
                                          static_cast<int>(request.floatOutcome),
                                          request.columns.data(),
                                          static_cast<int>(request.columns.size()),
                                          request.dropped.data(),
                                          static_cast<int>(request.dropped.size()),
                                          request.ranging ? 1 : 0,
                                          iterations.data(),
                                          static_cast<int>(iterations.size())};
  // The module counts its lists up from what it finds here and may return without writing
  // anything, so the reply must start as all zeros.
  TExactModuleReply reply{};
  if (module.solve(&moduleRequest, &reply) != 0) {
    // A failed call still leaves its error text to be released; the exception is raised on this
    // side because none may cross the C interface.
    module.release(&reply);
    throw std::bad_alloc();
  }
  TExactReply answer;
  // errorText and errorKind are non-null only in a readable reply; otherwise `answer` keeps its
  // defaults.
  if (reply.readable != 0) {
    answer.readable = true;
    answer.errorText = reply.errorText;
    answer.errorKind = reply.errorKind;
    answer.outcome = static_cast<TRunOutcome>(reply.outcome);
    answer.proven = reply.proven != 0;
    answer.fromFloatBasis = reply.fromFloatBasis != 0;
    answer.exchanges = reply.exchanges;
    answer.objective = ValueOf(reply.objective);
    answer.x = ValuesOf(reply.x);
    answer.y = ValuesOf(reply.y);
    answer.ray = ValuesOf(reply.ray);
    answer.ranging = RangingOf(reply.ranging);
    answer.iterations = PathOf(reply.iterations, reply.iterationCount);
  }
  // Everything in `answer` is a copy by now, so nothing in it points into the storage given back
  // here.
  module.release(&reply);
  return answer;
}
