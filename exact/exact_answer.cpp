/*
 * Runs the exact calculation that follows a float run and turns its GMP results into the plain
 * reply. The overload that takes only a request reads the file and hands the problem to the other
 * one, which builds the iterations' tableaux, solves, verifies, ranges an optimum if asked and
 * only then copies the answer. A failure in solving, verifying or ranging ends in the reply's
 * error fields, with no value of the answer copied.
 */
#include "exact/exact_answer.h"

#include <exception>

#include "exact/certificate_check.h"
#include "exact/exact_problem.h"
#include "exact/exact_solver.h"
#include "exact/path_tableau.h"
#include "exact/ranging.h"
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

std::vector<TExactValue> Values(const std::vector<mpq_class>& values) {
  std::vector<TExactValue> converted;
  converted.reserve(values.size());
  for (const mpq_class& value : values) converted.push_back(ExactValue(value));
  return converted;
}

// An infinite end keeps the empty texts of a default TExactValue, so readers must test finite
// first; variable is copied either way.
TExactRangeEnd End(const TRangeEnd& end) {
  TExactRangeEnd converted;
  converted.finite = end.finite;
  converted.variable = end.variable;
  if (end.finite) {
    converted.value = ExactValue(end.value);
    converted.objective = ExactValue(end.objective);
  }
  return converted;
}

// Appends to tableau, costs and rhs, so these must come in empty; A, b and c are the caller's to
// fill and stay untouched.
void Convert(TExactRanging& converted, const std::vector<int>& basis, const TRanging& ranging) {
  converted.basis = basis;
  for (const std::vector<mpq_class>& row : ranging.tableau) {
    converted.tableau.push_back(Values(row));
  }
  converted.values = Values(ranging.values);
  converted.reducedCosts = Values(ranging.reducedCosts);
  converted.present = true;
  converted.degenerate = ranging.degenerate;
  for (const TCostRange& range : ranging.costs) {
    converted.costs.push_back({range.basic, End(range.lower), End(range.upper)});
  }
  for (const TRhsRange& range : ranging.rhs) {
    TExactRhsRange row;
    row.lower = End(range.lower);
    row.upper = End(range.upper);
    row.dual = ExactValue(range.dual);
    row.degenerate = range.degenerate;
    row.downFinite = range.downFinite;
    if (range.downFinite) row.down = ExactValue(range.down);
    row.upFinite = range.upFinite;
    if (range.upFinite) row.up = ExactValue(range.up);
    converted.rhs.push_back(row);
  }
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
    // The float run failed too, so a reading error adds nothing and readable stays false.
    // EExactReadError is excepted because the run's reader accepts such a number, so the float
    // run's error was a different one.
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
  // This try is separate so that a failure costs only the tableaux and the solve still runs; the
  // list then holds one tableau per step or none.
  try {
    for (const TExactPathStep& step : request.iterations) {
      reply.iterations.push_back(PathTableau(problem, step, request.dropped));
    }
  } catch (const std::exception&) {
    // Memory exhausted: the report goes without the iterations' tableaux.
    reply.iterations.clear();
  }
  TExactAnswer answer;
  TRanging ranging;
  try {
    TFloatBasis basis;
    basis.columns = request.columns;
    basis.dropped = request.dropped;
    // A float run that ended in an error has no final basis to offer, and nullptr lets the solver
    // look for its own start.
    answer = SolveExact(problem, request.floatOutcome == TRunOutcome::Error ? nullptr : &basis);
    // Comes before the ranging and all copying of the answer, since a rejection throws past both.
    VerifyCertificate(problem, answer);
    if (request.ranging && answer.status == TExactStatus::Optimal) {
      ranging = RangeOptimum(problem, answer.basis);
    }
  } catch (const std::exception& error) {
    // A rejected certificate, or memory exhausted by the exact arithmetic or the ranging.
    SetError(reply, error);
    return reply;
  }
  if (request.ranging) {
    // The problem as read, for every outcome.
    for (const std::vector<mpq_class>& row : problem.A) reply.ranging.A.push_back(Values(row));
    reply.ranging.b = Values(problem.b);
    reply.ranging.c = Values(problem.c);
  }
  reply.outcome = ExactOutcome(answer.status);
  // Equal outcomes are enough unless the outcome is an optimum, which must also rest on the float
  // run's own basis: an optimum reached after two more exchanges is not proven, while a region
  // found infeasible by both is.
  reply.proven = reply.outcome == request.floatOutcome &&
                 (reply.outcome != TRunOutcome::Optimal || answer.fromFloatBasis);
  reply.fromFloatBasis = answer.fromFloatBasis;
  reply.exchanges = answer.exchanges;
  switch (answer.status) {
    case TExactStatus::Optimal:
      reply.objective = ExactValue(answer.objective);
      reply.x = Values(answer.x);
      reply.y = Values(answer.y);
      // ranging was filled under the same two conditions, an optimum and a request for it, so
      // present is never set over empty results.
      if (request.ranging) Convert(reply.ranging, answer.basis, ranging);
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
