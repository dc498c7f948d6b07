#include "exact/certificate_check.h"

#include <cstddef>
#include <vector>

namespace {

using TVector = std::vector<mpq_class>;

void Require(bool holds, const char* what) {
  if (!holds) throw ECertificateRejected(what);
}

mpq_class Dot(const TVector& u, const TVector& v) {
  mpq_class sum = 0;
  for (std::size_t k = 0; k < u.size(); ++k) sum += u[k] * v[k];
  return sum;
}

bool AllNonNegative(const TVector& v) {
  for (const mpq_class& value : v) {
    if (sgn(value) < 0) return false;
  }
  return true;
}

// A.v as a vector of m values.
TVector TimesA(const TExactProblem& p, const TVector& v) {
  TVector result(static_cast<std::size_t>(p.m));
  for (std::size_t i = 0; i < result.size(); ++i) result[i] = Dot(p.A[i], v);
  return result;
}

// A^T.y as a vector of n values.
TVector TimesATransposed(const TExactProblem& p, const TVector& y) {
  TVector result(static_cast<std::size_t>(p.n), mpq_class(0));
  for (std::size_t i = 0; i < y.size(); ++i) {
    for (std::size_t j = 0; j < result.size(); ++j) result[j] += p.A[i][j] * y[i];
  }
  return result;
}

void RequireFeasiblePoint(const TExactProblem& p, const TVector& x) {
  Require(x.size() == static_cast<std::size_t>(p.n), "x hat nicht n Werte");
  Require(AllNonNegative(x), "x ist nicht >= 0");
  Require(TimesA(p, x) == p.b, "A.x ist nicht b");
}

}  // namespace

ECertificateRejected::ECertificateRejected(const std::string& what)
    : EError("Exaktes Zertifikat nicht bestätigt: " + what) {}

void VerifyCertificate(const TExactProblem& p, const TExactAnswer& answer) {
  const auto m = static_cast<std::size_t>(p.m);
  const auto n = static_cast<std::size_t>(p.n);
  switch (answer.status) {
    case TExactStatus::Optimal: {
      RequireFeasiblePoint(p, answer.x);
      Require(answer.objective == Dot(p.c, answer.x), "Zielfunktionswert ist nicht c.x");
      Require(answer.y.size() == m, "y hat nicht m Werte");
      const TVector aty = TimesATransposed(p, answer.y);
      for (std::size_t j = 0; j < n; ++j) Require(p.c[j] >= aty[j], "c - A^T y ist nicht >= 0");
      Require(Dot(p.b, answer.y) == answer.objective, "b.y ist nicht der Zielfunktionswert");
      return;
    }
    case TExactStatus::Infeasible: {
      Require(answer.y.size() == m, "y hat nicht m Werte");
      const TVector aty = TimesATransposed(p, answer.y);
      for (std::size_t j = 0; j < n; ++j) Require(sgn(aty[j]) <= 0, "A^T y ist nicht <= 0");
      Require(sgn(Dot(p.b, answer.y)) > 0, "b.y ist nicht > 0");
      return;
    }
    case TExactStatus::Unbounded: {
      RequireFeasiblePoint(p, answer.x);
      Require(answer.ray.size() == n, "der Strahl hat nicht n Werte");
      Require(AllNonNegative(answer.ray), "der Strahl ist nicht >= 0");
      for (const mpq_class& value : TimesA(p, answer.ray)) {
        Require(sgn(value) == 0, "A.Strahl ist nicht 0");
      }
      Require(sgn(Dot(p.c, answer.ray)) < 0, "c.Strahl ist nicht < 0");
      return;
    }
  }
  throw ECertificateRejected("unbekanntes Ergebnis");
}
