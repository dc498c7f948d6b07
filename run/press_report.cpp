#include "run/press_report.h"

#include <cstddef>
#include <filesystem>
#include <fstream>

#include "platform/errors.h"
#include "platform/number_format.h"
#include "report/run_log.h"

namespace {

std::string FormatValue(long double value) { return FormatGeneral(value, "."); }

}  // namespace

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

TGeneralFloatRun GeneralFloatRunOf(const TWorkspace& completed) {
  TGeneralFloatRun run;
  const TRunOutcome outcome = RunOutcomeOf(completed);
  run.outcome = outcome == TRunOutcome::Infeasible ? 1 : outcome == TRunOutcome::Unbounded ? 2 : 0;
  run.columns.assign(static_cast<std::size_t>(completed.n), 0);
  for (int k = 1; k <= completed.m; ++k) {
    const int column = completed.basisList(k);
    if (column >= 1 && column <= completed.n) {
      run.columns[static_cast<std::size_t>(column - 1)] = completed.xB(k);
    }
  }
  run.basis = FinalBasisColumns(completed);
  run.dropped = DroppedEquations(completed);
  return run;
}

std::vector<std::string> ReportAnswerLines(const TGeneralAnswer& answer) {
  if (!answer.errorText.empty()) return {};
  std::vector<std::string> lines = answer.lines;
  if (answer.exact && answer.exactError.empty() && answer.exactOutcome == 0) {
    lines.push_back("Exakt: Zielfunktionswert " + answer.exactObjective.text);
    for (std::size_t k = 0; k < answer.exactX.size() && k < answer.variableNames.size(); ++k) {
      lines.push_back("  " + answer.variableNames[k] + " = " + answer.exactX[k].text);
    }
  }
  return lines;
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
    std::vector<std::string> answer;
    if (completed != nullptr) {
      try {
        answer = ReportAnswerLines(AnswerGeneralFile(
            chosen, press.Format(), GeneralFloatRunOf(*completed), true, FormatValue));
      } catch (const EInOutError&) {
        // The file is gone since the run: the page shows the run without the answer as written.
      }
    }
    original = ReportOriginalOf(press, chosen, answer);
    input.original = &original;
  }
  return ReportHtml(input);
}
