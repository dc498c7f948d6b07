#include "exact/exact_answer.h"

#include <exception>

#include "exact/certificate_check.h"
#include "exact/exact_problem.h"
#include "exact/exact_solver.h"
#include "exact/rational_rounding.h"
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

TExactValue Value(const mpq_class& value) { return {value.get_str(), NearestLongDouble(value)}; }

std::vector<TExactValue> Values(const std::vector<mpq_class>& values) {
  std::vector<TExactValue> converted;
  converted.reserve(values.size());
  for (const mpq_class& value : values) converted.push_back(Value(value));
  return converted;
}

void SetError(TExactReply& reply, const std::exception& error) {
  reply.errorText = ErrorBoxText(error.what());
  reply.errorKind = ErrorKind(error);
}

}  // namespace

TExactReply SolveExactly(const TExactRequest& request) {
  TExactProblem problem;
  try {
    problem = ReadExactProblem(request.path);
  } catch (const EError& error) {
    TExactReply reply;
    if (request.floatOutcome == TRunOutcome::Error &&
        dynamic_cast<const EExactReadError*>(&error) == nullptr) {
      return reply;
    }
    reply.readable = true;
    SetError(reply, error);
    return reply;
  }
  return SolveExactly(problem, request);
}

TExactReply SolveExactly(const TExactProblem& problem, const TExactRequest& request) {
  TExactReply reply;
  reply.readable = true;
  TExactAnswer answer;
  try {
    TFloatBasis basis;
    basis.columns = request.columns;
    basis.dropped = request.dropped;
    answer = SolveExact(problem, request.floatOutcome == TRunOutcome::Error ? nullptr : &basis);
    VerifyCertificate(problem, answer);
  } catch (const std::exception& error) {
    // A rejected certificate, or memory exhausted by the exact arithmetic.
    SetError(reply, error);
    return reply;
  }
  reply.outcome = ExactOutcome(answer.status);
  reply.proven = reply.outcome == request.floatOutcome &&
                 (reply.outcome != TRunOutcome::Optimal || answer.fromFloatBasis);
  reply.fromFloatBasis = answer.fromFloatBasis;
  reply.exchanges = answer.exchanges;
  switch (answer.status) {
    case TExactStatus::Optimal:
      reply.objective = Value(answer.objective);
      reply.x = Values(answer.x);
      reply.y = Values(answer.y);
      break;
    case TExactStatus::Infeasible:
      reply.y = Values(answer.y);
      break;
    case TExactStatus::Unbounded:
      reply.x = Values(answer.x);
      reply.ray = Values(answer.ray);
      break;
  }
  return reply;
}
