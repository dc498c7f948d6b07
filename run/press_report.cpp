#include "run/press_report.h"

#include <cstddef>
#include <filesystem>
#include <fstream>

#include "report/run_log.h"

TReportOriginal ReportOriginalOf(const TGeneralPress& press, const std::string& path,
                                 const std::vector<std::string>& answer) {
  constexpr std::size_t MostText = 20000;
  TReportOriginal original;
  original.format = press.Format() == TProblemFormat::Mps ? "MPS" : "CPLEX-LP";
  std::ifstream in(path, std::ios::binary);
  std::string text(MostText + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > MostText) {
    text.resize(MostText);
    text += "\n[\u2026]";
  }
  original.text = ValidUtf8(text);
  for (const TConversionStep& step : press.Form().steps) {
    original.steps.push_back(ValidUtf8(StepText(step)));
  }
  for (const TColumnOrigin& origin : press.Form().columns) {
    original.columnLabels.push_back(ValidUtf8(ColumnLabel(press.Problem(), origin)));
  }
  for (const std::string& line : answer) original.answer.push_back(ValidUtf8(line));
  return original;
}

TExactRequest ReportRequest(TExactRequest request, const std::string& runLog) {
  request.ranging = true;
  request.iterations = ExactPathSteps(ParseRunLog(runLog));
  return request;
}

std::string PressReportHtml(const std::string& chosen, const TWorkspace* completed,
                            const std::string& errorText, const std::string& log,
                            const TGeneralPress& press, IExactSolver& exact) {
  const bool converted = press.Converted() && !press.ConvertedFile().empty();
  const TExactReply reply = exact.Solve(ReportRequest(
      ExactRequestAfterRun(converted ? press.ConvertedFile() : chosen, completed), log));
  TReportInput input;
  input.fileName = ValidUtf8(std::filesystem::path(chosen).filename().string());
  input.runOutcome = completed != nullptr ? RunOutcomeOf(*completed) : TRunOutcome::Error;
  input.errorText = ValidUtf8(errorText);
  input.runLog = ValidUtf8(log);
  if (reply.readable) input.exact = &reply;
  TReportOriginal original;
  if (converted) {
    original = ReportOriginalOf(press, chosen, {});
    input.original = &original;
  }
  return ReportHtml(input);
}
