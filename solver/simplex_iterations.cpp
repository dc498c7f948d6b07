// The revised simplex iterations: basic values, BTRAN, pricing, CHUZC, FTRAN, CHUZR, exchange.

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include "platform/errors.h"
#include "platform/fp_check.h"
#include "platform/number_format.h"
#include "solver/cycling_guard.h"
#include "solver/log_line.h"
#include "solver/simplex_solver.h"
#include "solver/simplex_state.h"
#include "solver/simplex_steps.h"
#include "solver/tolerances.h"

namespace {

// A call still going after SmallestIndexAfter iterations goes on by the smallest-index rule;
// MaxIterations end any call (EIterationLimit). The switch is the safeguard of last resort: it
// meets only a call that would otherwise end at a cap of SmallestIndexAfter, so no run that ends
// before changes. It ends the walks over the bases of a degenerate vertex that never repeat an
// ordered state (so the cycling guard never acts) and cycles whose bases come back in another
// row order.
constexpr int SmallestIndexAfter = 10000;
constexpr int MaxIterations = 2 * SmallestIndexAfter;

// One operand of the sums sum_j other(j) * operand(j) over j = 1..m, where other(j) lies
// (j - 1) * Stride elements after other(1). Each sum starts from +0 and adds its terms in
// ascending j as term + running value; such a sum is never -0, so a term with a zero factor
// (+-0, the factors being finite, with no flag raised) changes nothing, not even the sign of a
// zero (simplex_steps.h). A sum may therefore take or skip those terms: with more than half of
// the operand nonzero it takes every term in one plain loop, else only the nonzero ones. x87
// multiplication commutes exactly, so the order of the two factors does not matter. The caller
// has checked m <= MaxRows, so every offset stays inside the other operand.
template <std::size_t Stride>
class TSumOperand {
 public:
  explicit TSumOperand(TCount m) : m_(m) {}

  // Operand(j), for j = 1..m in turn.
  void Add(int j, TReal v) {
    const auto at = static_cast<std::size_t>(j - 1);
    value_[at] = v;
    if (v != 0) nonzero_[nonzeros_++] = at;
  }

  // The sum with other(1..m) from `other` on.
  TReal Sum(const TReal* other) const {
    TReal sum = 0;
    if (Dense()) {
      // Two terms a step, still one after the other.
      std::size_t j = 0;
      for (; j + 1 < m_; j += 2) {
        sum = other[j * Stride] * value_[j] + sum;
        sum = other[(j + 1) * Stride] * value_[j + 1] + sum;
      }
      if (j < m_) sum = other[j * Stride] * value_[j] + sum;
    } else {
      for (std::size_t t = 0; t < nonzeros_; ++t) {
        const std::size_t j = nonzero_[t];
        sum = other[j * Stride] * value_[j] + sum;
      }
    }
    return sum;
  }

  // The sums with other[0..Count-1], each exactly as Sum gives it; each operand entry is loaded
  // once for all of them. Written out sum by sum, so that the sums stay in registers.
  template <int Count>
  void Sums(const TReal* const* other, TReal* sum) const {
    static_assert(Count == 2 || Count == 4);
    const TReal* const o0 = other[0];
    const TReal* const o1 = other[1];
    const TReal* const o2 = other[Count > 2 ? 2 : 0];
    const TReal* const o3 = other[Count > 2 ? 3 : 0];
    TReal s0 = 0;
    TReal s1 = 0;
    TReal s2 = 0;
    TReal s3 = 0;
    const auto add = [&](std::size_t j) {
      const TReal v = value_[j];
      const std::size_t at = j * Stride;
      s0 = o0[at] * v + s0;
      s1 = o1[at] * v + s1;
      if constexpr (Count > 2) {
        s2 = o2[at] * v + s2;
        s3 = o3[at] * v + s3;
      }
    };
    if (Dense()) {
      for (std::size_t j = 0; j < m_; ++j) add(j);
    } else {
      for (std::size_t t = 0; t < nonzeros_; ++t) add(nonzero_[t]);
    }
    sum[0] = s0;
    sum[1] = s1;
    if constexpr (Count > 2) {
      sum[2] = s2;
      sum[3] = s3;
    }
  }

 private:
  bool Dense() const { return 2 * nonzeros_ > m_; }

  std::size_t m_;
  std::array<TReal, MaxRows> value_;
  std::array<std::size_t, MaxRows> nonzero_;
  std::size_t nonzeros_ = 0;
};

// out(i) := operand.Sum(other(i)) for i = 1..m, up to four sums at a time, with the fault check
// after each group. A sum of finite terms can only overflow (an invalid inf - inf needs an
// overflow in the same sum first), so the fault raised is the one a check after every sum would
// raise, and nothing reads a faulty value before it.
template <std::size_t Stride, typename TOther>
void SumsInto(const TSumOperand<Stride>& operand, TCount m, TOther other, TRowVector& out) {
  // The sums first .. first + Count - 1.
  const auto group = [&](auto count, int first) {
    constexpr int Count = decltype(count)::value;
    const TReal* rows[Count];
    TReal sums[Count];
    for (int t = 0; t < Count; ++t) rows[t] = other(first + t);
    operand.template Sums<Count>(rows, sums);
    for (int t = 0; t < Count; ++t) out(first + t) = sums[t];
    CheckFp();
  };
  int i = 1;
  for (; i + 3 <= m; i += 4) group(std::integral_constant<int, 4>(), i);
  if (i + 1 <= m) {
    group(std::integral_constant<int, 2>(), i);
    i += 2;
  }
  if (i == m) {
    out(i) = operand.Sum(other(i));
    CheckFp();
  }
}

// The row with the smallest ratio among the rows i that `eligible(i)` admits, or 0. Under the
// smallest-index rule: the smallest basic column among the rows whose ratio of the basic values
// clamped at zero lies within the smallest TieBound.
template <typename TEligible>
int SmallestRatio(TCount m, const TRowVector& xB, const TRowVector& y, const TIndexList& basisList,
                  bool smallestIndexRule, TEligible eligible) {
  if (smallestIndexRule) {
    TReal xMax = 0;
    for (int i = 1; i <= m; ++i) xMax = FMax(xMax, std::fabs(xB(i)));
    int bounding = 0;
    TReal bound = 0;
    for (int i = 1; i <= m; ++i) {
      if (!eligible(i)) continue;
      const TReal rowBound = TieBound(xB(i), y(i), xMax);
      CheckFp();
      if (bounding == 0 || rowBound < bound) {
        bounding = i;
        bound = rowBound;
      }
    }
    int r = 0;
    for (int i = 1; bounding != 0 && i <= m; ++i) {
      if (!eligible(i) || FMax(xB(i), 0.0L) / y(i) > bound) continue;
      if (r == 0 || basisList(i) < basisList(r)) r = i;
    }
    CheckFp();
    return r;
  }
  int r = 0;
  TReal best = 0;
  for (int i = 1; i <= m; ++i) {
    if (!eligible(i)) continue;
    const TReal ratio = xB(i) / y(i);
    CheckFp();
    if (r == 0 || ratio < best) {
      r = i;
      best = ratio;
    }
  }
  return r;
}

}  // namespace

void ComputeBasicValues(const TInverse& Binv, TCount m, const TRowVector& b, const TColVector& c,
                        const TIndexList& basisList, TRowVector& xB, TReal& z) {
  if (m > MaxRows) RaiseRangeError();
  TSumOperand<1> bOperand(m);
  for (int j = 1; j <= m; ++j) bOperand.Add(j, b(j));
  SumsInto(
      bOperand, m, [&Binv](int i) { return &Binv(i, 1); }, xB);
  z = 0;
  for (int i = 1; i <= m; ++i) {
    const TReal cost = c(basisList(i));
    if (cost != 0) z = xB(i) * cost + z;
  }
  CheckFp();
}

void RefineBasicValues(const TMatrix& A, TCount m, const TRowVector& b, const TColVector& c,
                       const TIndexList& basisList, const TInverse& Binv, TRowVector& xB,
                       TReal& z) {
  TRowVector residual;
  for (int i = 1; i <= m; ++i) {
    TReal sum = 0;
    for (int k = 1; k <= m; ++k) sum = A(i, basisList(k)) * xB(k) + sum;
    residual(i) = b(i) - sum;
  }
  TRowVector correction;
  TReal unused = 0;
  ComputeBasicValues(Binv, m, residual, c, basisList, correction, unused);
  z = 0;
  for (int i = 1; i <= m; ++i) {
    xB(i) = xB(i) + correction(i);
    z = xB(i) * c(basisList(i)) + z;
  }
  CheckFp();
}

void ComputeMultipliers(const TInverse& Binv, TCount m, const TColVector& c,
                        const TIndexList& basisList, TRowVector& pi) {
  if (m > MaxRows) RaiseRangeError();
  TSumOperand<TInverse::ColCount()> costs(m);  // pi(i) runs down the column i of Binv
  for (int j = 1; j <= m; ++j) costs.Add(j, c(basisList(j)));
  SumsInto(
      costs, m, [&Binv](int i) { return &Binv(1, i); }, pi);
}

void PriceColumns(const TMatrix& A, TCount m, TCount K, const TColVector& c,
                  const TIndexList& nonbasisList, const TRowVector& pi, TColVector& d) {
  if (m > MaxRows) RaiseRangeError();
  std::array<TReal, MaxRows> multipliers;
  for (int j = 1; j <= m; ++j) multipliers[static_cast<std::size_t>(j - 1)] = pi(j);
  constexpr std::size_t RowStride = TMatrix::ColCount();
  const auto rows = static_cast<std::size_t>(m);
  // Every term is taken: d(k) is -0 only while it still is the cost it started from, and
  // subtracting a zero term from any other value changes nothing (no flag is raised, the factors
  // being finite); from a cost of -0 the first zero term makes it +0, as it must. Up to four
  // columns at a time, each multiplier loaded once for all, written out column by column so that
  // the reduced costs stay in registers; each d(k) takes exactly the operations it takes alone.
  // The fault check follows each group: the fault is the one a check after every column would
  // raise (on finite values only an overflow can come first), and nothing reads a faulty value
  // before it.
  int k = 1;
  const auto group = [&](auto count) {
    constexpr int Count = decltype(count)::value;
    const TReal* a[4];
    TReal dk[4];
    for (int t = 0; t < 4; ++t) {
      const int col = nonbasisList(k + (t < Count ? t : 0));
      a[t] = &A(1, col);
      dk[t] = c(col);
    }
    TReal d0 = dk[0];
    TReal d1 = dk[1];
    TReal d2 = dk[2];
    TReal d3 = dk[3];
    for (std::size_t j = 0; j < rows; ++j) {
      const TReal multiplier = multipliers[j];
      const std::size_t at = j * RowStride;
      d0 = d0 - multiplier * a[0][at];
      if constexpr (Count > 1) d1 = d1 - multiplier * a[1][at];
      if constexpr (Count > 2) {
        d2 = d2 - multiplier * a[2][at];
        d3 = d3 - multiplier * a[3][at];
      }
    }
    d(k) = d0;
    if constexpr (Count > 1) d(k + 1) = d1;
    if constexpr (Count > 2) {
      d(k + 2) = d2;
      d(k + 3) = d3;
    }
    CheckFp();
    k += Count;
  };
  while (k + 3 <= K) group(std::integral_constant<int, 4>());
  if (k + 1 <= K) group(std::integral_constant<int, 2>());
  if (k == K) group(std::integral_constant<int, 1>());
}

int ChooseColumn(TCount K, const TColVector& d, const TIndexList& nonbasisList,
                 bool smallestIndexRule) {
  if (K == 0) return 0;  // no nonbasic column: optimal at once
  int q = 1;
  TReal dmin = d(1);
  for (int k = 2; k <= K; ++k) {
    if (d(k) < dmin) {
      q = k;
      dmin = d(k);
    }
  }
  if (!(dmin < -Eps)) return 0;
  if (smallestIndexRule) {
    q = 0;
    for (int k = 1; k <= K; ++k) {
      if (d(k) < -Eps && (q == 0 || nonbasisList(k) < nonbasisList(q))) q = k;
    }
  }
  return q;
}

void TransformColumn(const TInverse& Binv, TCount m, const TMatrix& A, int col, TRowVector& y) {
  if (m > MaxRows) RaiseRangeError();
  TSumOperand<1> aOperand(m);
  for (int j = 1; j <= m; ++j) aOperand.Add(j, A(j, col));
  SumsInto(
      aOperand, m, [&Binv](int i) { return &Binv(i, 1); }, y);
}

int ChooseRow(TCount m, const TRowVector& xB, const TRowVector& y, const TIndexList& basisList,
              bool smallestIndexRule) {
  TReal yMax = 0;
  // The largest |y(i)|, as fmax would give it (every y(i) is finite), without a call into the
  // maths library per entry.
  for (int i = 1; i <= m; ++i) {
    const TReal magnitude = std::fabs(y(i));
    if (magnitude > yMax) yMax = magnitude;
  }
  const auto scaled = [&y, yMax](int i) { return EligibleInRatioTest(y(i), yMax); };
  const int r = SmallestRatio(m, xB, y, basisList, smallestIndexRule, scaled);
  if (r != 0) {
    TReal xMax = 0;
    for (int i = 1; i <= m; ++i) xMax = FMax(xMax, std::fabs(xB(i)));
    const TReal theta = xB(r) / y(r);
    const auto blocking = [&](int i) {
      return !scaled(i) && EligibleWithoutScale(y(i)) && BlocksTheStep(xB(i), y(i), theta, xMax);
    };
    bool blocked = false;
    for (int i = 1; i <= m; ++i) blocked = blocked || blocking(i);
    CheckFp();
    if (!blocked) return r;
    return SmallestRatio(m, xB, y, basisList, smallestIndexRule,
                         [&](int i) { return scaled(i) || blocking(i); });
  }
  // No pivot stands out against the column's largest entry, but an entry above Eps blocks the
  // ray all the same: pivot on it as the rule without a scale would, rather than call the
  // objective unbounded on a scale argument.
  return SmallestRatio(m, xB, y, basisList, smallestIndexRule,
                       [&y](int i) { return EligibleWithoutScale(y(i)); });
}

bool UnboundedAlong(TCount m, const TColVector& c, const TIndexList& basisList, const TRowVector& y,
                    int col) {
  TReal cost = c(col);
  TReal scale = std::fabs(c(col));
  for (int i = 1; i <= m; ++i) {
    const TReal term = c(basisList(i)) * y(i);
    cost = cost - term;
    scale = std::fabs(term) + scale;
  }
  CheckFp();
  return ImprovingRay(cost, scale);
}

void ComputeValues(TSimplexState& s) {
  ComputeBasicValues(s.Binv, s.m, s.b, s.c, s.basisList, s.xB, s.z);
}

void ComputePrices(TSimplexState& s) {
  ComputeMultipliers(s.Binv, s.m, s.c, s.basisList, s.pi);
  PriceColumns(s.A, s.m, s.NonbasicCount(), s.c, s.nonbasisList, s.pi, s.d);
}

void ReportIteration(TSimplexState& s) {
  WriteIterationReport(s.log, s.m, s.NonbasicCount(), s.basisList, s.xB, s.nonbasisList, s.d, s.z);
  if (s.path == nullptr) return;
  TPathIteration& iteration = s.path->iterations.emplace_back();
  iteration.phase = s.phase;
  iteration.objective = s.z;
  for (int k = 1; k <= s.m; ++k) {
    iteration.basis.push_back(s.basisList(k));
    iteration.values.push_back(s.xB(k));
  }
  for (int k = 1; k <= s.NonbasicCount(); ++k) {
    iteration.nonbasis.push_back(s.nonbasisList(k));
    iteration.reducedCosts.push_back(s.d(k));
  }
}

TExchangeChoice ChooseExchange(TSimplexState& s) {
  const TColVector* priced = &s.d;
  TColVector passedOver;  // d with 0 for the columns passed over, once one is
  for (;;) {
    TExchangeChoice choice;
    choice.q = ChooseColumn(s.NonbasicCount(), *priced, s.nonbasisList, s.smallestIndexRule);
    if (choice.q == 0) return choice;
    const int col = s.nonbasisList(choice.q);
    TransformColumn(s.Binv, s.m, s.A, col, s.y);
    choice.r = ChooseRow(s.m, s.xB, s.y, s.basisList, s.smallestIndexRule);
    if (choice.r != 0 || UnboundedAlong(s.m, s.c, s.basisList, s.y, col)) return choice;
    // The ray's cost is rounding: the column does not enter.
    if (priced == &s.d) {
      passedOver = s.d;
      priced = &passedOver;
    }
    passedOver(choice.q) = 0;
  }
}

void ExchangeColumns(TSimplexState& s, TExchangeChoice choice) {
  const int leaving = s.basisList(choice.r);
  const int entering = s.nonbasisList(choice.q);
  std::string& line = LogLine();
  line += "Tausche ";
  AppendInt(line, leaving);
  line += " gegen ";
  AppendInt(line, entering);
  s.log.WriteLine(line);
  s.basisList(choice.r) = static_cast<std::uint8_t>(entering);
  s.nonbasisList(choice.q) = static_cast<std::uint8_t>(leaving);
  ++s.tally.exchanges;
  ++s.pivots;
  if (s.pivots < s.reinvertEvery) {
    UpdateInverse(s.Binv, s.m, static_cast<TCount>(choice.r), s.y);
  } else {
    // An inversion that skips a pivot is counted, and the iterations go on with the inverse as
    // formed: carrying the update forward in its place turned runs that the acceptance test
    // passes into runs in doubt.
    if (!InvertBasis(s.A, s.m, s.basisList, s.Binv)) ++s.trace.incompleteInversions;
    s.pivots = 0;
  }
}

bool IterateSimplex(TSimplexState& s) {
  TCyclingGuard guard(s.columns);
  s.smallestIndexRule = false;
  s.pivots = 0;
  s.tally = TIterationTally();
  bool optimal = false;
  bool bounded = true;
  int iterations = 0;
  while (bounded && !optimal) {
    if (iterations == MaxIterations) throw EIterationLimit();
    if (iterations == SmallestIndexAfter && !s.smallestIndexRule) {
      s.smallestIndexRule = true;
      s.tally.cycling = true;
      s.log.WriteLine(
          "Kein Ende nach 10000 Iterationen: weiter nach der Regel des kleinsten Index");
    }
    ++iterations;
    if (!s.smallestIndexRule &&
        guard.SeenBefore(s.m, s.NonbasicCount(), s.basisList, s.nonbasisList)) {
      s.smallestIndexRule = true;
      s.tally.cycling = true;
      s.log.WriteLine("Zyklus erkannt: weiter nach der Regel des kleinsten Index");
    }
    ComputeValues(s);
    ComputePrices(s);
    ReportIteration(s);
    const TExchangeChoice choice = ChooseExchange(s);
    if (s.path != nullptr && choice.q != 0) {
      TPathIteration& iteration = s.path->iterations.back();
      if (choice.r == 0) {
        iteration.ray = s.nonbasisList(choice.q);
      } else {
        iteration.leaving = s.basisList(choice.r);
        iteration.entering = s.nonbasisList(choice.q);
      }
    }
    if (choice.q == 0) {
      optimal = true;
    } else if (choice.r == 0) {
      bounded = false;
    } else {
      ExchangeColumns(s, choice);
    }
    s.log.WriteLine();
  }
  return bounded;
}
