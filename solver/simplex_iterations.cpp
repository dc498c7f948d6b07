// The revised simplex iterations: basic values, BTRAN, pricing, CHUZC, FTRAN, CHUZR, exchange.

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "io/number_format.h"
#include "platform/errors.h"
#include "platform/fp_check.h"
#include "solver/cycling_guard.h"
#include "solver/log_line.h"
#include "solver/simplex_solver.h"
#include "solver/simplex_steps.h"
#include "solver/tolerances.h"

namespace {

constexpr int MaxIterations = 10000;

bool IsNegativeZero(TReal value) { return value == 0 && std::signbit(value); }

// The nonzero operands of a sum over j = 1..m, in ascending j, with the offset of j's entry in
// the other operand's row or column (from its entry for j = 1, `stride` elements per step).
// The sums run over these alone (simplex_steps.h: a term with a zero multiplicand is skipped).
// The caller has checked m <= MaxRows, so every offset stays inside the other operand.
struct TNonzeroTerms {
  std::array<std::size_t, MaxRows> offset;
  std::array<TReal, MaxRows> value;
  int count = 0;

  void AddUnlessZero(int j, TReal v, std::size_t stride = 1) {
    if (v == 0) return;
    offset[static_cast<std::size_t>(count)] = static_cast<std::size_t>(j - 1) * stride;
    value[static_cast<std::size_t>(count)] = v;
    ++count;
  }
  std::size_t Offset(int t) const { return offset[static_cast<std::size_t>(t)]; }
  TReal Value(int t) const { return value[static_cast<std::size_t>(t)]; }
};

// The row with the smallest ratio among the rows that `eligible` admits, or 0.
template <typename TEligible>
int SmallestRatio(TCount m, const TRowVector& xB, const TRowVector& y, const TIndexList& basisList,
                  bool smallestIndexRule, TEligible eligible) {
  int r = 0;
  TReal best = 0;
  for (int i = 1; i <= m; ++i) {
    if (!eligible(y(i))) continue;
    const TReal ratio = xB(i) / y(i);
    CheckFp();
    if (r == 0 || ratio < best ||
        (smallestIndexRule && ratio == best && basisList(i) < basisList(r))) {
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
  TNonzeroTerms bTerms;
  for (int j = 1; j <= m; ++j) bTerms.AddUnlessZero(j, b(j));
  for (int i = 1; i <= m; ++i) {
    const TReal* const binvi = &Binv(i, 1);
    TReal sum = 0;
    for (int t = 0; t < bTerms.count; ++t) {
      sum = binvi[bTerms.Offset(t)] * bTerms.Value(t) + sum;
    }
    xB(i) = sum;
    CheckFp();
  }
  z = 0;
  for (int i = 1; i <= m; ++i) {
    const TReal cost = c(basisList(i));
    if (cost != 0) z = xB(i) * cost + z;
  }
  CheckFp();
}

void ComputeMultipliers(const TInverse& Binv, TCount m, const TColVector& c,
                        const TIndexList& basisList, TRowVector& pi) {
  if (m > MaxRows) RaiseRangeError();
  // pi(i) takes the column i of Binv: from column 1, row j lies j - 1 rows further on.
  TNonzeroTerms costs;
  for (int j = 1; j <= m; ++j) costs.AddUnlessZero(j, c(basisList(j)), TInverse::ColCount());
  for (int i = 1; i <= m; ++i) {
    const TReal* const binvColumn = &Binv(1, i);
    TReal sum = 0;
    for (int t = 0; t < costs.count; ++t) {
      sum = costs.Value(t) * binvColumn[costs.Offset(t)] + sum;
    }
    pi(i) = sum;
    CheckFp();
  }
}

void PriceColumns(const TMatrix& A, TCount m, TCount K, const TColVector& c,
                  const TIndexList& nonbasisList, const TRowVector& pi, TColVector& d) {
  if (m > MaxRows) RaiseRangeError();
  std::array<TReal, MaxRows> multipliers;
  for (int j = 1; j <= m; ++j) multipliers[static_cast<std::size_t>(j - 1)] = pi(j);
  constexpr std::size_t RowStride = TMatrix::ColCount();
  const auto rows = static_cast<std::size_t>(m);
  for (int k = 1; k <= K; ++k) {
    const int col = nonbasisList(k);
    TReal dk = c(col);
    // The column col of A: from row 1, row j lies j - 1 rows further on.
    const TReal* const aColumn = &A(1, col);
    if (IsNegativeZero(dk)) {
      for (std::size_t j = 0; j < rows; ++j) dk = dk - multipliers[j] * aColumn[j * RowStride];
    } else {
      for (std::size_t j = 0; j < rows; ++j) {
        const TReal a = aColumn[j * RowStride];
        if (a != 0) dk = dk - multipliers[j] * a;
      }
    }
    d(k) = dk;
    CheckFp();
  }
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
  TNonzeroTerms aTerms;
  for (int j = 1; j <= m; ++j) aTerms.AddUnlessZero(j, A(j, col));
  for (int i = 1; i <= m; ++i) {
    const TReal* const binvi = &Binv(i, 1);
    TReal sum = 0;
    for (int t = 0; t < aTerms.count; ++t) {
      sum = binvi[aTerms.Offset(t)] * aTerms.Value(t) + sum;
    }
    y(i) = sum;
    CheckFp();
  }
}

int ChooseRow(TCount m, const TRowVector& xB, const TRowVector& y, const TIndexList& basisList,
              bool smallestIndexRule) {
  TReal yMax = 0;
  for (int i = 1; i <= m; ++i) yMax = std::fmax(yMax, std::fabs(y(i)));
  const int r = SmallestRatio(m, xB, y, basisList, smallestIndexRule,
                              [yMax](TReal yi) { return EligibleInRatioTest(yi, yMax); });
  if (r != 0) return r;
  // No pivot stands out against the column's largest entry, but an entry above Eps blocks the
  // ray all the same: pivot on it as the rule without a scale would and let the final check
  // judge the result, rather than call the objective unbounded on a scale argument.
  return SmallestRatio(m, xB, y, basisList, smallestIndexRule, EligibleWithoutScale);
}

void ExchangeColumns(const TMatrix& A, TCount m, int r, int q, const TRowVector& y,
                     TIndexList& basisList, TIndexList& nonbasisList, std::int32_t reinvertEvery,
                     std::int32_t& pivots, TInverse& Binv, TTextFileWriter& log) {
  const int leaving = basisList(r);
  const int entering = nonbasisList(q);
  std::string& line = LogLine();
  line += "Tausche ";
  AppendInt(line, leaving);
  line += " gegen ";
  AppendInt(line, entering);
  log.WriteLine(line);
  basisList(r) = static_cast<std::uint8_t>(entering);
  nonbasisList(q) = static_cast<std::uint8_t>(leaving);
  ++pivots;
  if (pivots < reinvertEvery) {
    UpdateInverse(Binv, m, static_cast<TCount>(r), y);
  } else {
    InvertBasis(A, m, basisList, Binv);
    pivots = 0;
  }
}

void RunIterations(const TMatrix& A, TCount m, TCount columns, const TRowVector& b,
                   const TColVector& c, TIndexList& basisList, TIndexList& nonbasisList,
                   std::int32_t reinvertEvery, TTextFileWriter& log, TRowVector& xB, TReal& z,
                   TColVector& d, TInverse& Binv, bool& bounded, TIterationTally& tally) {
  const auto K = static_cast<TCount>(columns - m);
  TRowVector pi;  // the simplex multipliers, then the transformed entering column y
  TRowVector& y = pi;
  TCyclingGuard guard(columns);
  bool smallestIndexRule = false;
  bool optimal = false;
  std::int32_t pivots = 0;
  int iterations = 0;
  bounded = true;
  while (bounded && !optimal) {
    if (iterations == MaxIterations) throw EIterationLimit();
    ++iterations;
    if (!smallestIndexRule && guard.SeenBefore(m, K, basisList, nonbasisList)) {
      smallestIndexRule = true;
      tally.cycling = true;
      log.WriteLine("Zyklus erkannt: weiter nach der Regel des kleinsten Index");
    }
    ComputeBasicValues(Binv, m, b, c, basisList, xB, z);
    ComputeMultipliers(Binv, m, c, basisList, pi);
    PriceColumns(A, m, K, c, nonbasisList, pi, d);
    WriteIterationReport(log, m, K, basisList, xB, nonbasisList, d, z);
    const int q = ChooseColumn(K, d, nonbasisList, smallestIndexRule);
    if (q == 0) {
      optimal = true;
    } else {
      TransformColumn(Binv, m, A, nonbasisList(q), y);
      const int r = ChooseRow(m, xB, y, basisList, smallestIndexRule);
      if (r == 0) {
        bounded = false;
      } else {
        ExchangeColumns(A, m, r, q, y, basisList, nonbasisList, reinvertEvery, pivots, Binv, log);
        ++tally.exchanges;
      }
    }
    log.WriteLine();
  }
}

void IterateSimplex(const TMatrix& A, TCount m, TCount columns, TRowVector b, TColVector c,
                    TIndexList& basisList, TIndexList& nonbasisList, std::int32_t reinvertEvery,
                    TTextFileWriter& log, TRowVector& xB, TReal& z, TColVector& d, TInverse& Binv,
                    bool& bounded) {
  TIterationTally tally;
  RunIterations(A, m, columns, b, c, basisList, nonbasisList, reinvertEvery, log, xB, z, d, Binv,
                bounded, tally);
}
