// The revised simplex iterations: basic values, BTRAN, pricing, CHUZC, FTRAN, CHUZR, exchange.

#include <cmath>
#include <cstdint>
#include <string>

#include "io/number_format.h"
#include "platform/fp_check.h"
#include "solver/cycling_guard.h"
#include "solver/log_line.h"
#include "solver/simplex_solver.h"
#include "solver/simplex_steps.h"
#include "solver/tolerances.h"

namespace {

constexpr int MaxIterations = 10000;

bool IsNegativeZero(TReal value) { return value == 0 && std::signbit(value); }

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
  for (int i = 1; i <= m; ++i) {
    TReal sum = 0;
    for (int j = 1; j <= m; ++j) {
      if (b(j) != 0) sum = Binv(i, j) * b(j) + sum;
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
  for (int i = 1; i <= m; ++i) {
    TReal sum = 0;
    for (int j = 1; j <= m; ++j) {
      const TReal cost = c(basisList(j));
      if (cost != 0) sum = cost * Binv(j, i) + sum;
    }
    pi(i) = sum;
    CheckFp();
  }
}

void PriceColumns(const TMatrix& A, TCount m, TCount K, const TColVector& c,
                  const TIndexList& nonbasisList, const TRowVector& pi, TColVector& d) {
  for (int k = 1; k <= K; ++k) {
    const int col = nonbasisList(k);
    TReal dk = c(col);
    if (IsNegativeZero(dk)) {
      for (int j = 1; j <= m; ++j) dk = dk - pi(j) * A(j, col);
    } else {
      for (int j = 1; j <= m; ++j) {
        const TReal a = A(j, col);
        if (a != 0) dk = dk - pi(j) * a;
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
  for (int i = 1; i <= m; ++i) {
    TReal sum = 0;
    for (int j = 1; j <= m; ++j) {
      const TReal a = A(j, col);
      if (a != 0) sum = Binv(i, j) * a + sum;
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
