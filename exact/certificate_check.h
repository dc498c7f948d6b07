#pragma once
// The check of an exact answer against the problem as read, written apart from the code that
// finds the answer and sharing none of it: it only evaluates the defining inequalities.
//   optimal:     x >= 0, A.x = b, objective = c.x, c - A^T y >= 0, b.y = objective
//   infeasible:  A^T y <= 0, b.y > 0 (no x >= 0 can then satisfy A.x = b)
//   unbounded:   x >= 0, A.x = b, ray >= 0, A.ray = 0, c.ray < 0

#include <string>

#include "exact/exact_problem.h"
#include "exact/exact_solver.h"

// A certificate that does not hold; the message names the first condition that fails.
class ECertificateRejected : public EError {
 public:
  explicit ECertificateRejected(const std::string& what);
  const char* Kind() const noexcept override { return "certificate_rejected"; }
};

// VerifyCertificate: returns when `answer` proves its status for `problem`.
//   throws  ECertificateRejected
void VerifyCertificate(const TExactProblem& problem, const TExactAnswer& answer);
