/*
 * Runs one LP or MPS file through a press that converts it to the standard form, then restates the
 * result in the names and rows of the file as written. RunGeneralFile drives this: the float run
 * comes first, then the exact part on the converted file, and last the mapping back, which reads
 * the results of both. The small helpers above it turn those results into JSON, with null standing
 * for an infinite end or an absent name. ConvertCommand shares none of that state; it reads,
 * converts and writes two texts.
 */
#include "batch/general_file.h"

#include <cerrno>
#include <cstdio>
#include <exception>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "batch/exact_text.h"
#include "general/general_run.h"
#include "general/lp_reader.h"
#include "general/mps_reader.h"
#include "general/problem_text.h"
#include "general/read_error.h"
#include "general/standard_form.h"
#include "platform/errors.h"
#include "platform/number_format.h"
#include "run/general_press.h"
#include "run/press_report.h"

namespace {

// Handed to AnswerGeneralFile as its formatter. It passes the point explicitly, so this text does
// not depend on the separator that main takes from the locale.
std::string FormatValue(long double value) { return FormatGeneral(value, "."); }

// Serves the float and the exact outcome codes alike: 1 and 2 have their own names, and every
// other value, 0 included, reads "optimal".
const char* OutcomeName(int outcome) {
  return outcome == 1 ? "infeasible" : outcome == 2 ? "unbounded" : "optimal";
}

// {name: "p/q"} for names and exact values in the same order.
nlohmann::ordered_json ExactByName(const std::vector<std::string>& names,
                                   const std::vector<TGeneralValue>& values) {
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  // Stops at the shorter of the two lists, so 3 names with 2 values give 2 entries. Names that
  // become equal after ValidUtf8 share one key, and the later value wins.
  for (std::size_t k = 0; k < values.size() && k < names.size(); ++k) {
    object[ValidUtf8(names[k])] = values[k].text;
  }
  return object;
}

// The exact answer in the terms as written, every value an exact rational "p/q" (or "p").
nlohmann::ordered_json ExactOriginalJson(const TGeneralAnswer& answer) {
  nlohmann::ordered_json exact;
  // With an error the object holds "error" alone, so a reader must not expect "status" or
  // "checked" beside it.
  if (!answer.exactError.empty()) {
    exact["error"] = ValidUtf8(answer.exactError);
    return exact;
  }
  exact["status"] = OutcomeName(answer.exactOutcome);
  exact["checked"] = true;  // against the problem as written
  switch (answer.exactOutcome) {
    case 0:
      exact["objective"] = answer.exactObjective.text;
      exact["variables"] = ExactByName(answer.variableNames, answer.exactX);
      exact["duals"] = ExactByName(answer.rowNames, answer.exactDuals);
      break;
    case 1:
      exact["farkas"] = ExactByName(answer.rowNames, answer.exactFarkas);
      break;
    default:
      // Outcome 2 lands here: a point together with a ray, both by variable name.
      exact["point"] = ExactByName(answer.variableNames, answer.exactX);
      exact["ray"] = ExactByName(answer.variableNames, answer.exactRay);
      break;
  }
  return exact;
}

// The JSON object "original": the float run's answer in the terms as written, and the exact one.
nlohmann::ordered_json OriginalJson(const TGeneralAnswer& answer) {
  nlohmann::ordered_json original;
  original["sense"] = answer.maximize ? "max" : "min";
  original["objective_name"] = ValidUtf8(answer.objectiveName);
  original["status"] = OutcomeName(answer.outcome);
  // An infeasible or unbounded float run has no values to show, so only the sense, the objective's
  // name and the status remain.
  if (answer.outcome == 0) {
    original["objective"] = static_cast<double>(answer.objective);
    nlohmann::ordered_json variables = nlohmann::ordered_json::object();
    for (const auto& [name, value] : answer.variables) {
      variables[ValidUtf8(name)] = static_cast<double>(value);
    }
    original["variables"] = variables;
    nlohmann::ordered_json rows = nlohmann::ordered_json::object();
    for (const TGeneralRowValue& row : answer.rows) {
      // The reference holds only until the next key is added to rows, because ordered_json keeps
      // its entries in a vector that may move them. It is therefore taken anew for each row.
      nlohmann::ordered_json& entry = rows[ValidUtf8(row.name)];
      entry["activity"] = static_cast<double>(row.activity);
      // No dual without a square nonsingular final basis.
      entry["dual"] = answer.hasDuals ? nlohmann::ordered_json(static_cast<double>(row.dual))
                                      : nlohmann::ordered_json();
    }
    original["rows"] = rows;
  }
  // Outside the branch for an optimum, so the exact part also appears when the float run found
  // none, and it carries its own status.
  if (answer.exact) original["exact"] = ExactOriginalJson(answer);
  return original;
}

nlohmann::ordered_json Text(bool finite, const TExactValue& value) {
  return finite ? nlohmann::ordered_json(value.text) : nlohmann::ordered_json(nullptr);
}

nlohmann::ordered_json Name(const TReportRangeEnd& end) {
  // A finite end can still lack a name; it gives null just as an infinite end does.
  return end.finite && !end.name.empty() ? nlohmann::ordered_json(end.name)
                                         : nlohmann::ordered_json(nullptr);
}

// The ends of a range: "lower", "upper", the objective as written at each, and the variable or
// row named there.
void AddEnds(nlohmann::ordered_json& json, const TReportRange& range, const char* lowerName,
             const char* upperName) {
  json["lower"] = Text(range.lower.finite, range.lower.value);
  json["upper"] = Text(range.upper.finite, range.upper.value);
  // The objective follows the finiteness of its own end: a range with only a lower end has
  // "objective_lower" as text and "objective_upper" as null.
  json["objective_lower"] = Text(range.lower.finite, range.lower.objective);
  json["objective_upper"] = Text(range.upper.finite, range.upper.objective);
  json[lowerName] = Name(range.lower);
  json[upperName] = Name(range.upper);
}

// The sensitivity analysis as written: per variable its cost's range, per row with a limit
// that limit's, by name; values as rational text, null for an infinite end.
nlohmann::ordered_json RangingAsWrittenJson(const TReportRanging& ranging) {
  nlohmann::ordered_json json;
  json["degenerate"] = ranging.degenerate;
  nlohmann::ordered_json costs = nlohmann::ordered_json::object();
  for (const TReportRange& range : ranging.costs) {
    nlohmann::ordered_json& cost = costs[range.name];
    cost["value"] = range.value.text;
    cost["basic"] = range.basic;
    AddEnds(cost, range, "entering_lower", "entering_upper");
  }
  json["costs"] = costs;
  nlohmann::ordered_json rhs = nlohmann::ordered_json::object();
  for (const TReportRange& range : ranging.rhs) {
    nlohmann::ordered_json& row = rhs[range.name];
    row["limit"] = range.limit;
    row["value"] = range.value.text;
    AddEnds(row, range, "leaving_lower", "leaving_upper");
    row["dual"] = range.dual.text;
    row["degenerate"] = range.degenerate;
    // The two one-sided duals have finiteness flags of their own, independent of the ends of the
    // range.
    row["dual_down"] = Text(range.downFinite, range.down);
    row["dual_up"] = Text(range.upFinite, range.up);
  }
  json["rhs"] = rhs;
  return json;
}

// Remembers where a refusal of the reader stands on its way out of the press.
class TPlacedPress final : public IPressConversion {
 public:
  explicit TPlacedPress(TProblemFormat format) : press_(format) {}
  std::string ProblemFile(const std::string& chosen) override {
    try {
      return press_.ProblemFile(chosen);
    } catch (const EGeneralReadError& refused) {
      // Copies the position and rethrows the same exception, so RunFile still sees the original
      // refusal while the caller can read the place afterwards.
      line = refused.Line();
      column = refused.Column();
      throw;
    }
  }
  std::vector<std::string> LogPrologue() override { return press_.LogPrologue(); }
  std::vector<std::string> ResultEpilogue(const TWorkspace& ws) override {
    return press_.ResultEpilogue(ws);
  }
  const TGeneralPress& Press() const { return press_; }

  // 0 means that no place is known; RunGeneralFile writes "line" and "column" only for values
  // above 0.
  std::size_t line = 0;
  std::size_t column = 0;

 private:
  TGeneralPress press_;
};

bool WriteAll(std::FILE* stream, std::string_view text) {
  // Buffered output may fail only when it is flushed, so success needs both the full byte count
  // and the flush. An empty text passes if the flush does.
  return std::fwrite(text.data(), 1, text.size(), stream) == text.size() &&
         std::fflush(stream) == 0;
}

}  // namespace

TProblemFormat FormatOfArgument(const std::string& file, std::optional<TProblemFormat> forced) {
  if (forced) return *forced;
  return file == "-" ? TProblemFormat::Own : FormatOfFile(file);
}

TFileRun RunGeneralFile(const std::string& file, TProblemFormat format, IExactSolver* exact,
                        IExactSolver* arbiter, const std::string& path, const std::string& logName,
                        IExactSolver* ranging, bool ranged, bool keepPath) {
  TPlacedPress press(format);
  // The exact solver and the ranging solver are passed as null here, because both are asked below
  // on the converted file instead. The press is queried again after the run, so it must outlive
  // this call.
  TFileRun run = RunFile(file, nullptr, arbiter, path, logName, &press, nullptr, ranged, keepPath);
  nlohmann::ordered_json& general = run.general.emplace(nlohmann::ordered_json::object());
  if (!run.errorText.empty() && press.line > 0) {
    general["line"] = press.line;
    if (press.column > 0) general["column"] = press.column;
  }
  const std::string& converted = press.Press().ConvertedFile();
  if (converted.empty()) return run;  // refused before the run: nothing more to answer
  // Must come before the ranging is looked up, since run.Exact() and run.ranging are read just
  // below.
  AskExact(run, converted, exact, ranging);
  // The sensitivity analysis as written, at the basis of the one of the standard form.
  const TExactRanging* standard = run.Exact() != nullptr ? &run.Exact()->ranging : nullptr;
  // The separate analysis is used only when there is no exact reply at all.
  if (standard == nullptr && run.ranging) standard = &*run.ranging;
  TReportRanging written;
  if (standard != nullptr && standard->present) {
    written = OriginalRangingOf(press.Press(), standard->basis);
  }
  std::optional<TGeneralAnswer> answer;
  // Guards the dereference of run.state: a run that ended in an error gets no answer as written.
  if (run.errorText.empty()) {
    answer = AnswerGeneralFile(run.path, format, GeneralFloatRunOf(*run.state), exact != nullptr,
                               FormatValue);
    if (answer->errorText.empty()) {
      general["original"] = OriginalJson(*answer);
      if (written.present) general["original"]["ranging"] = RangingAsWrittenJson(written);
    } else {
      // The file changed between the run and its answer.
      run.warnings.push_back(answer->errorText);
    }
  }
  // Also reached after a failed float run, as long as the conversion succeeded; the answer lines
  // are then empty.
  if (press.Press().Converted()) {
    const std::vector<std::string> lines =
        answer ? ReportAnswerLines(*answer) : std::vector<std::string>();
    run.original = ReportOriginalOf(press.Press(), path.empty() ? run.path : path, lines);
    run.original->ranging = written;
  }
  return run;
}

int ConvertCommand(const std::string& file, TProblemFormat format, const std::string& mapFile) {
  std::string standard;
  std::string map;
  try {
    const TGeneralProblem problem =
        format == TProblemFormat::Mps ? ReadMpsFile(file) : ReadLpFile(file);
    const TStandardForm form = ConvertToStandardForm(problem);
    standard = StandardProblemText(problem, form);
    // Both texts are complete before anything is written, so a refusal leaves standard output
    // empty.
    map = ConversionMapText(problem, form);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "simplex-batch: %s: %s\n", file.c_str(),
                 ErrorBoxText(error.what()).c_str());
    return 1;
  }
  if (!WriteAll(stdout, standard)) {
    std::fprintf(stderr, "simplex-batch: Standardausgabe: %s\n",
                 EInOutError(errno != 0 ? errno : EIO).Message().c_str());
    return 1;
  }
  // If standard error itself fails there is nowhere left for a message, so only the exit code
  // tells.
  if (mapFile.empty()) return WriteAll(stderr, map) ? 0 : 1;
  std::FILE* stream = std::fopen(mapFile.c_str(), "wb");
  const bool written = stream != nullptr && WriteAll(stream, map);
  // Saved before fclose, which may change errno; EIO stands in when no code was set.
  const int err = errno != 0 ? errno : EIO;
  // Closes the stream after a failed write too, and a failed close counts as a failed write.
  const bool closed = stream != nullptr && std::fclose(stream) == 0;
  if (!written || !closed) {
    std::fprintf(stderr, "simplex-batch: %s: %s\n", mapFile.c_str(),
                 EInOutError(err).Message().c_str());
    return 1;
  }
  return 0;
}
