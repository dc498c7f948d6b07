// libFuzzer target over a reader of problems as written (LP or MPS, chosen when built): the
// bytes are read as a file; what reads is converted into the standard form, and the texts of
// the conversion are formed. Acceptable endings: a problem that converts, a converted problem
// too large (with its message), or a refusal of the reader whose German message names the file
// and the line. Everything else stops the fuzzer: a crash or sanitizer report, an exception of
// another type, a message without a position, a hang (-timeout).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "general/lp_reader.h"
#include "general/mps_reader.h"
#include "general/problem_text.h"
#include "general/read_error.h"
#include "general/standard_form.h"

namespace {

constexpr std::size_t MaxInput = 64 * 1024;

[[noreturn]] void Finding(const std::string& what) {
  std::fprintf(stderr, "FINDING: %s\n", what.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > MaxInput) return -1;
  const std::string text(reinterpret_cast<const char*>(data), size);
  TGeneralProblem problem;
  try {
#ifdef SIMPLEX_FUZZ_MPS
    problem = ReadMpsText(text, "problem.mps");
#else
    problem = ReadLpText(text, "problem.lp");
#endif
  } catch (const EGeneralReadError& error) {
    const std::string message = error.Message();
    if (message.rfind("problem.", 0) != 0 || message.find(", Zeile ") == std::string::npos) {
      Finding("a refusal without file and line: " + message);
    }
    return 0;
  }
  try {
    const TStandardForm form = ConvertToStandardForm(problem);
    if (form.problem.m != static_cast<int>(form.rows.size()) ||
        form.problem.n != static_cast<int>(form.columns.size())) {
      Finding("the record does not match the standard form");
    }
    (void)StandardProblemText(problem, form);
    (void)ConversionMapText(problem, form);
    (void)WrittenProblemText(problem);
  } catch (const EConvertedCapacityError& error) {
    if (error.Message().rfind("Das umgeformte Problem ist zu groß", 0) != 0) {
      Finding("capacity message: " + error.Message());
    }
  }
  return 0;
}
