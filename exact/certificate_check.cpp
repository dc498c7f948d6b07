/*
 * Decides whether an exact answer is proven, by evaluating the conditions that belong to its
 * status. Each condition goes through Require, so the first that fails throws and a normal return
 * means that all held. The matrix products are summed in integers, with A and the vector scaled by
 * common denominators that one division per component takes out again. Lengths are checked before
 * the products, which take an index range from the vector.
 */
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

// The lcm of the denominators of `values`.
mpz_class CommonDenominator(const TVector& values) {
  // Starting from 1 gives 1 for an empty vector or one of integers; 1/4 and 5/6 give 12.
  mpz_class common = 1;
  for (const mpq_class& value : values)
    mpz_lcm(common.get_mpz_t(), common.get_mpz_t(), value.get_den_mpz_t());
  return common;
}

// v times a multiple d of its denominators, as integers.
std::vector<mpz_class> Numerators(const TVector& v, const mpz_class& d) {
  std::vector<mpz_class> integers;
  integers.reserve(v.size());
  mpz_class factor;
  for (const mpq_class& value : v) {
    if (d == 1) {
      integers.push_back(value.get_num());
      continue;
    }
    // mpz_divexact is valid only without a remainder, so d must be a multiple of every
    // denominator: with d = 12, 5/6 has factor 2 and becomes 10.
    mpz_divexact(factor.get_mpz_t(), d.get_mpz_t(), value.get_den_mpz_t());
    integers.push_back(value.get_num() * factor);
  }
  return integers;
}

// The problem's coefficients as integers: A times the lcm of all its denominators, so that
// products with a vector of integers need no fraction. A of integers is used as it stands.
class TIntegerA {
 public:
  explicit TIntegerA(const TExactProblem& p) : p_(p), scale_(1) {
    for (const TVector& row : p.A) {
      for (const mpq_class& a : row)
        mpz_lcm(scale_.get_mpz_t(), scale_.get_mpz_t(), a.get_den_mpz_t());
    }
    // rows_ stays empty here, which tells At to read the numerators of p's own A; p must therefore
    // outlive this object.
    if (scale_ == 1) return;
    rows_.reserve(p.A.size());
    for (const TVector& row : p.A) rows_.push_back(Numerators(row, scale_));
  }

  const mpz_class& Scale() const { return scale_; }
  // A(i, j) * Scale()
  const mpz_class& At(std::size_t i, std::size_t j) const {
    return rows_.empty() ? p_.A[i][j].get_num() : rows_[i][j];
  }

 private:
  const TExactProblem& p_;
  mpz_class scale_;                           // the lcm of the denominators of A
  std::vector<std::vector<mpz_class>> rows_;  // A(i, j) * scale_ unless that is 1
};

// A.v as a vector of m values.
TVector TimesA(const TExactProblem& p, const TVector& v) {
  const TIntegerA a(p);
  const mpz_class d = CommonDenominator(v);
  const std::vector<mpz_class> integers = Numerators(v, d);
  TVector result(static_cast<std::size_t>(p.m));
  mpz_class sum;
  for (std::size_t i = 0; i < result.size(); ++i) {
    sum = 0;
    for (std::size_t j = 0; j < integers.size(); ++j)
      mpz_addmul(sum.get_mpz_t(), a.At(i, j).get_mpz_t(), integers[j].get_mpz_t());
    // Both scales are divided out at once: row (1/2, 1/3) times (1/4, 3) sums 3 * 1 + 2 * 12 = 27
    // over 6 * 4.
    result[i] = mpq_class(sum, a.Scale() * d);
    // The constructor does not reduce the fraction, and mpq comparison needs canonical operands:
    // 27/24 has to become 9/8 before it is compared with b.
    result[i].canonicalize();
  }
  return result;
}

// A^T.y as a vector of n values.
TVector TimesATransposed(const TExactProblem& p, const TVector& y) {
  const TIntegerA a(p);
  const mpz_class d = CommonDenominator(y);
  const std::vector<mpz_class> integers = Numerators(y, d);
  TVector result(static_cast<std::size_t>(p.n));
  mpz_class sum;
  for (std::size_t j = 0; j < result.size(); ++j) {
    sum = 0;
    for (std::size_t i = 0; i < integers.size(); ++i)
      mpz_addmul(sum.get_mpz_t(), a.At(i, j).get_mpz_t(), integers[i].get_mpz_t());
    result[j] = mpq_class(sum, a.Scale() * d);
    result[j].canonicalize();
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
      // Any x >= 0 with A.x = b has c.x >= y.A.x = b.y, so a feasible point whose cost equals b.y
      // is a minimum.
      Require(Dot(p.b, answer.y) == answer.objective, "b.y ist nicht der Zielfunktionswert");
      return;
    }
    case TExactStatus::Infeasible: {
      Require(answer.y.size() == m, "y hat nicht m Werte");
      const TVector aty = TimesATransposed(p, answer.y);
      for (std::size_t j = 0; j < n; ++j) Require(sgn(aty[j]) <= 0, "A^T y ist nicht <= 0");
      // A feasible x would give b.y = (A^T y).x <= 0, which this contradicts.
      Require(sgn(Dot(p.b, answer.y)) > 0, "b.y ist nicht > 0");
      return;
    }
    case TExactStatus::Unbounded: {
      RequireFeasiblePoint(p, answer.x);
      Require(answer.ray.size() == n, "der Strahl hat nicht n Werte");
      Require(AllNonNegative(answer.ray), "der Strahl ist nicht >= 0");
      // With A.ray = 0 and ray >= 0, x + t * ray stays feasible for every t >= 0, and a negative
      // c.ray then lowers the cost without bound.
      for (const mpq_class& value : TimesA(p, answer.ray)) {
        Require(sgn(value) == 0, "A.Strahl ist nicht 0");
      }
      Require(sgn(Dot(p.c, answer.ray)) < 0, "c.Strahl ist nicht < 0");
      return;
    }
  }
  // Reached only by a status outside the enumeration, since each case returns; it must not pass as
  // verified.
  throw ECertificateRejected("unbekanntes Ergebnis");
}
