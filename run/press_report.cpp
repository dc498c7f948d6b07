/*
 * Gathers what a finished press left behind into one TReportInput and has ReportHtml render it.
 * PressReportHtml drives this: it takes the exact answer from the record or asks the solver for
 * it, then fills in the outcome, proof, log and path. For a converted file it also adds the
 * original text, the conversion steps, the answer as written and the ranging, in which the basis
 * of the exact answer leads back to the user's rows and variables. The input holds pointers to the
 * path, the reply and the original, so these must live until ReportHtml returns.
 */
#include "run/press_report.h"

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "exact/rational_rounding.h"
#include "general/original_ranging.h"
#include "general/standard_form.h"
#include "platform/errors.h"
#include "platform/number_format.h"
#include "report/path_steps.h"

namespace {

// The separator is fixed to a point here, while the panel's listing follows DecimalSeparator().
std::string FormatValue(long double value) { return FormatGeneral(value, "."); }

TReportRangeEnd EndOf(const TOriginalRangeEnd& end) {
  TReportRangeEnd text;
  // An end that is not finite keeps the default fields, so value, objective and name count only
  // when finite is set.
  if (!end.finite) return text;
  text.finite = true;
  text.value = ExactValue(end.value);
  text.objective = ExactValue(end.objective);
  text.name = ValidUtf8(end.name);
  return text;
}

const char* LimitName(TRangedLimit limit) {
  switch (limit) {
    case TRangedLimit::Lower:
      return "lower";
    case TRangedLimit::Upper:
      return "upper";
    case TRangedLimit::Both:
      break;
  }
  return "both";
}

}  // namespace

TReportOriginal ReportOriginalOf(const TGeneralPress& press, const std::string& path,
                                 const std::vector<std::string>& answer) {
  constexpr std::size_t MostText = 20000;
  TReportOriginal original;
  original.format = press.Format() == TProblemFormat::Mps ? "MPS" : "CPLEX-LP";
  std::ifstream in(path, std::ios::binary);
  // One byte beyond the limit is requested to tell a full file from a cut one: 20000 bytes are
  // shown whole, 20001 are cut to 20000 and marked.
  std::string text(MostText + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A short file ends the read early, and one that does not open gives a count of 0, hence an
  // empty text.
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > MostText) {
    text.resize(MostText);
    text += "\n[\u2026]";
  }
  // The cut counts bytes and can split a multi-byte character, so the UTF-8 conversion has to
  // follow it.
  original.text = ValidUtf8(text);
  for (const TConversionStep& step : press.Form().steps) {
    original.steps.push_back(ValidUtf8(StepText(step)));
  }
  for (const TColumnOrigin& origin : press.Form().columns) {
    original.columnLabels.push_back(ValidUtf8(ColumnLabel(press.Problem(), origin)));
  }
  for (const std::string& line : answer) original.answer.push_back(ValidUtf8(line));
  for (int k = 0; k < press.Form().problem.n; ++k) {
    original.axisNames.push_back(ValidUtf8(AxisName(press.Problem(), press.Form(), k)));
    original.lineNames.push_back(ValidUtf8(ZeroLineName(press.Problem(), press.Form(), k)));
  }
  return original;
}

TReportRanging OriginalRangingOf(const TGeneralPress& press, const std::vector<int>& basis) {
  TReportRanging text;
  if (!press.Converted()) return text;
  const TGeneralProblem& problem = press.Problem();
  TOriginalRanging ranging;
  // RangeAsWritten rejects a basis that is not optimal with std::invalid_argument; the page then
  // goes without this section instead of failing.
  try {
    ranging = RangeAsWritten(problem, press.Form(), basis);
  } catch (const std::invalid_argument&) {
    return text;
  }
  text.present = true;
  text.maximize = problem.maximize;
  text.degenerate = ranging.degenerate;
  for (std::size_t j = 0; j < ranging.costs.size(); ++j) {
    const TOriginalCostRange& range = ranging.costs[j];
    TReportRange& row = text.costs.emplace_back();
    row.name = ValidUtf8(problem.variables[j].name);
    row.basic = range.basic;
    row.value = ExactValue(range.value);
    row.lower = EndOf(range.lower);
    row.upper = EndOf(range.upper);
  }
  // Unlike the costs, which share their index with the variables, each entry here carries its own
  // row index.
  for (const TOriginalRhsRange& range : ranging.rhs) {
    TReportRange& row = text.rhs.emplace_back();
    row.name = ValidUtf8(problem.rows[static_cast<std::size_t>(range.row)].name);
    row.limit = LimitName(range.limit);
    row.value = ExactValue(range.value);
    row.dual = ExactValue(range.dual);
    row.lower = EndOf(range.lower);
    row.upper = EndOf(range.upper);
    row.degenerate = range.degenerate;
    row.downFinite = range.downFinite;
    if (range.downFinite) row.down = ExactValue(range.down);
    row.upFinite = range.upFinite;
    if (range.upFinite) row.up = ExactValue(range.up);
  }
  return text;
}

TGeneralFloatRun GeneralFloatRunOf(const TWorkspace& completed) {
  TGeneralFloatRun run;
  const TRunOutcome outcome = RunOutcomeOf(completed);
  // Everything other than infeasible and unbounded becomes 0.
  run.outcome = outcome == TRunOutcome::Infeasible ? 1 : outcome == TRunOutcome::Unbounded ? 2 : 0;
  run.columns.assign(static_cast<std::size_t>(completed.n), 0);
  for (int k = 1; k <= completed.m; ++k) {
    // Basis entries and xB count from 1, run.columns from 0: basisList(2) = 5 puts xB(2) into
    // columns[4]. Entries outside 1..n are no problem columns and are skipped; columns not in the
    // basis keep the 0 assigned above.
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
    // The shorter of the two lists ends the loop, so neither is read past its end.
    for (std::size_t k = 0; k < answer.exactX.size() && k < answer.variableNames.size(); ++k) {
      lines.push_back("  " + answer.variableNames[k] + " = " + answer.exactX[k].text);
    }
  }
  return lines;
}

TExactRequest ReportRequest(TExactRequest request, const TRunPath& path) {
  request.ranging = true;
  request.iterations = ExactPathSteps(path);
  return request;
}

TReportProof ReportProofOf(const TRunDecision& decision, bool completed) {
  // This test must come first: a run ended by an error can still hold the default decision (Float,
  // Accepted), which Proven() accepts and which would be shown as an enclosure.
  if (!completed) return TReportProof::None;
  // After this line Float implies that the acceptance test passed, since Proven() refuses Float
  // with any other reason.
  if (!decision.Proven()) return TReportProof::Unproven;
  switch (decision.by) {
    case TDecidedBy::Float:
      return TReportProof::Enclosure;
    case TDecidedBy::ExactConfirmed:
      return TReportProof::ExactConfirmed;
    case TDecidedBy::ExactCorrected:
      return TReportProof::ExactComputed;
  }
  return TReportProof::Unproven;
}

// The pointer refers into the record and holds only as long as record.exact is left unchanged.
const TExactReply* ReportAnswerOf(const TRunRecord& record) {
  if (!record.exact || !record.keepPath) return nullptr;
  // The sensitivity analysis is part of an optimum's page only.
  return record.exactRanged || record.exact->outcome != TRunOutcome::Optimal ? &*record.exact
                                                                             : nullptr;
}

std::string PressReportHtml(const std::string& chosen, const TWorkspace* completed,
                            const std::string& errorText, const TRunRecord& record,
                            const std::string& log, const TGeneralPress& press, IExactSolver& exact,
                            std::optional<TExactReply>& asked) {
  // The exact solver has to read the file that the run solved, because the request builds on the
  // state of that run.
  const bool converted = press.Converted() && !press.ConvertedFile().empty();
  const TExactReply* reply = ReportAnswerOf(record);
  if (reply == nullptr) {
    // The float run decided the run: the exact answer is asked once, here.
    reply = &asked.emplace(exact.Solve(ReportRequest(
        ExactRequestAfterRun(converted ? press.ConvertedFile() : chosen, completed), record.path)));
  }
  TReportInput input;
  input.fileName = ValidUtf8(std::filesystem::path(chosen).filename().string());
  input.runOutcome = completed != nullptr ? RunOutcomeOf(*completed) : TRunOutcome::Error;
  input.errorText = ValidUtf8(errorText);
  input.proof = ReportProofOf(record.decision, completed != nullptr);
  input.runLog = ValidUtf8(log);
  input.path = &record.path;
  // An unreadable reply is kept out of the input, though the caller still finds it in asked when
  // it was requested here.
  if (reply->readable) input.exact = reply;
  // Declared outside the branch because input.original points to it until the page is built.
  TReportOriginal original;
  if (converted) {
    std::vector<std::string> answer;
    if (completed != nullptr) {
      try {
        // Works on the chosen file, not the converted one, as the answer is given in the terms of
        // the original.
        answer = ReportAnswerLines(AnswerGeneralFile(
            chosen, press.Format(), GeneralFloatRunOf(*completed), true, FormatValue));
      } catch (const EInOutError&) {
        // The file is gone since the run: the page shows the run without the answer as written.
      }
    }
    original = ReportOriginalOf(press, chosen, answer);
    if (reply->ranging.present) original.ranging = OriginalRangingOf(press, reply->ranging.basis);
    input.original = &original;
  }
  return ReportHtml(input);
}
