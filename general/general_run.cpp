/*
 * Carries a problem file to the standard form and carries the run's result back.
 * ConvertGeneralFile produces the standard-form text and the log section; AnswerGeneralFile later
 * reads and converts the same file again, because the run's basis and column values mean something
 * only against that conversion. It then maps the float result back and, on request, adds a
 * separately verified exact answer. Refused input is reported through errorText, while other
 * exceptions pass to the caller.
 */
#include "general/general_run.h"

#include <cstdlib>

#include "exact/certificate_check.h"
#include "exact/exact_solver.h"
#include "exact/rational_rounding.h"
#include "general/answer_map.h"
#include "general/float_answer.h"
#include "general/lp_reader.h"
#include "general/mps_reader.h"
#include "general/original_check.h"
#include "general/problem_text.h"
#include "general/read_error.h"
#include "general/standard_form.h"

namespace {

TGeneralProblem ReadGeneral(const std::string& path, TProblemFormat format) {
  // Only Mps is told apart; any other format value goes to the LP reader.
  return format == TProblemFormat::Mps ? ReadMpsFile(path) : ReadLpFile(path);
}

TGeneralValue Value(const mpq_class& value) { return {value.get_str(), NearestLongDouble(value)}; }

std::vector<TGeneralValue> Values(const std::vector<mpq_class>& values) {
  std::vector<TGeneralValue> texts;
  texts.reserve(values.size());
  for (const mpq_class& value : values) texts.push_back(Value(value));
  return texts;
}

void AddExactAnswer(const TGeneralProblem& problem, const TStandardForm& form,
                    const TGeneralFloatRun& run, TGeneralAnswer& answer) {
  // Set before solving, so it says that an exact answer was asked for; whether one was accepted
  // shows in exactError.
  answer.exact = true;
  TFloatBasis start;
  start.columns = run.basis;
  start.dropped = run.dropped;
  // The float run's final basis serves as the starting point; without one the solver gets a null
  // pointer.
  const TExactAnswer exact = SolveExact(form.problem, run.basis.empty() ? nullptr : &start);
  try {
    // Both checks come before the first result field is filled, so a rejection leaves the exact
    // fields at their defaults beside the error text.
    VerifyCertificate(form.problem, exact);
    const TOriginalAnswer original = MapAnswer(problem, form, exact);
    VerifyOriginalAnswer(problem, original);
    answer.exactOutcome = static_cast<int>(original.status);
    answer.exactObjective = Value(original.objective);
    answer.exactX = Values(original.x);
    answer.exactDuals = Values(original.dual);
    answer.exactFarkas = Values(original.farkas);
    answer.exactRay = Values(original.ray);
  } catch (const ECertificateRejected& rejected) {
    answer.exactError = rejected.Message();
  }
}

}  // namespace

TGeneralConversion ConvertGeneralFile(const std::string& path, TProblemFormat format) {
  TGeneralConversion conversion;
  try {
    const TGeneralProblem problem = ReadGeneral(path, format);
    const TStandardForm form = ConvertToStandardForm(problem);
    conversion.standardText = StandardProblemText(problem, form);
    AppendLines(conversion.sectionLines, WrittenProblemText(problem));
    AppendLines(conversion.sectionLines, ConversionMapText(problem, form));
  } catch (const EGeneralReadError& refused) {
    conversion.errorText = refused.Message();
  } catch (const EConvertedCapacityError& refused) {
    conversion.errorText = refused.Message();
  }
  return conversion;
}

TGeneralAnswer AnswerGeneralFile(const std::string& path, TProblemFormat format,
                                 const TGeneralFloatRun& run, bool exact,
                                 std::string (*formatNumber)(long double)) {
  TGeneralAnswer answer;
  TGeneralProblem problem;
  TStandardForm form;
  try {
    problem = ReadGeneral(path, format);
    form = ConvertToStandardForm(problem);
  } catch (const EGeneralReadError& refused) {
    answer.errorText = refused.Message();
    return answer;
  } catch (const EConvertedCapacityError& refused) {
    answer.errorText = refused.Message();
    return answer;
  }
  answer.maximize = problem.maximize;
  answer.objectiveName = problem.objectiveName;
  answer.outcome = run.outcome;
  for (const TGeneralVariable& variable : problem.variables) {
    answer.variableNames.push_back(variable.name);
  }
  for (const TGeneralRow& row : problem.rows) answer.rowNames.push_back(row.name);
  // The plain integer is cast directly, so the enumerators of TExactStatus must keep the values 0
  // optimal, 1 infeasible, 2 unbounded.
  const auto status = static_cast<TExactStatus>(run.outcome);
  const TFloatOriginal mapped =
      FinalBasisAnswer(problem, form, status, run.columns, run.basis, run.dropped);
  answer.objective = mapped.objective;
  // Bounded by the mapped vector, not by the problem: without an optimum it is empty and no
  // variables are added.
  for (std::size_t j = 0; j < mapped.x.size(); ++j) {
    answer.variables.emplace_back(problem.variables[j].name, mapped.x[j]);
  }
  // Must be set before the loop below, which reads dual[i] only when duals exist and otherwise
  // stores 0.
  answer.hasDuals = !mapped.dual.empty();
  for (std::size_t i = 0; i < mapped.activity.size(); ++i) {
    answer.rows.push_back(
        {problem.rows[i].name, mapped.activity[i], answer.hasDuals ? mapped.dual[i] : 0});
  }
  answer.lines = OriginalAnswerLines(problem, mapped, formatNumber);
  if (exact) AddExactAnswer(problem, form, run, answer);
  return answer;
}
