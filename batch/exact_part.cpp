/*
 * Reads a problem file, solves it in rationals from the float run's basis, checks the certificate
 * and writes the answer as strings. SolveExactly fills a part whose errorText decides how it is
 * read: AsText passes on the answer's values only when that text is empty. Both map the solver's
 * status through ExactOutcome, so the verdict and the text agree on the outcome.
 */
#include "batch/exact_part.h"

#include <exception>

#include "exact/certificate_check.h"
#include "exact/exact_problem.h"
#include "platform/errors.h"

namespace {

TRunOutcome ExactOutcome(TExactStatus status) {
  switch (status) {
    case TExactStatus::Optimal:
      return TRunOutcome::Optimal;
    case TExactStatus::Infeasible:
      return TRunOutcome::Infeasible;
    case TExactStatus::Unbounded:
      break;
  }
  return TRunOutcome::Unbounded;
}

std::vector<std::string> Texts(const std::vector<mpq_class>& values) {
  std::vector<std::string> texts;
  texts.reserve(values.size());
  for (const mpq_class& value : values) texts.push_back(value.get_str());
  return texts;
}

}  // namespace

std::optional<TExactPart> SolveExactly(const std::string& path, const TFloatVerdict& run) {
  TExactProblem problem;
  try {
    problem = ReadExactProblem(path);
  } catch (const EError& error) {
    // After a completed float run, or when the exact reader raises its own EExactReadError, the
    // reading error is kept as the part's text instead.
    if (run.outcome == TRunOutcome::Error &&
        dynamic_cast<const EExactReadError*>(&error) == nullptr) {
      return std::nullopt;
    }
    TExactPart part;
    part.errorText = ErrorBoxText(error.Message());
    return part;
  }
  TExactPart part;
  try {
    part.answer = SolveExact(problem, run.outcome == TRunOutcome::Error ? nullptr : &run.basis);
    VerifyCertificate(problem, part.answer);
  } catch (const std::exception& error) {
    // A rejected certificate, or memory exhausted by the exact arithmetic.
    part.errorText = ErrorBoxText(error.what());
    return part;
  }
  const TRunOutcome exactOutcome = ExactOutcome(part.answer.status);
  // An optimum found by both sides stays unproven when the exact answer did not come from the
  // float basis, while a matching infeasible or unbounded outcome is enough by itself. A float run
  // that ended in an error never matches, since ExactOutcome does not return Error.
  part.proven = exactOutcome == run.outcome &&
                (exactOutcome != TRunOutcome::Optimal || part.answer.fromFloatBasis);
  return part;
}

TExactText AsText(const TExactPart& part) {
  TExactText text;
  text.errorText = part.errorText;
  if (!part.errorText.empty()) return text;
  text.outcome = ExactOutcome(part.answer.status);
  text.proven = part.proven;
  switch (part.answer.status) {
    case TExactStatus::Optimal:
      text.objective = part.answer.objective.get_str();
      text.x = Texts(part.answer.x);
      text.y = Texts(part.answer.y);
      break;
    case TExactStatus::Infeasible:
      text.y = Texts(part.answer.y);
      break;
    case TExactStatus::Unbounded:
      text.ray = Texts(part.answer.ray);
      break;
  }
  return text;
}
