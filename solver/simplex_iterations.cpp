// The revised simplex iterations: price, ratio test, exchange, inverse maintenance.

#include <cstdint>
#include <cstring>
#include <vector>

#include "io/number_format.h"
#include "platform/fp_check.h"
#include "solver/log_line.h"
#include "solver/simplex_solver.h"

namespace {

constexpr int MaxIterations = 10000;

// The ordered states (basisList(1..m), nonbasisList(1..K)) met at the start of the iterations
// of one call, to recognise a cycle of degenerate pivots. Storage for every state that the
// iteration cap allows is reserved once, so recording a state allocates nothing; each state
// is looked up through its hash in an open-addressing table and compared in full only when the
// hashes agree.
class TStateHistory {
 public:
  explicit TStateHistory(int width)
      : width_(static_cast<std::size_t>(width)), slots_(TableSize, -1) {
    states_.reserve(width_ * (MaxIterations + 1));
    hashes_.reserve(MaxIterations + 1);
  }

  // Records the current state; true when it was recorded before.
  bool SeenBefore(TCount m, TCount K, const TIndexList& basisList, const TIndexList& nonbasisList) {
    const std::size_t start = states_.size();
    for (int i = 1; i <= m; ++i) states_.push_back(basisList(i));
    for (int k = 1; k <= K; ++k) states_.push_back(nonbasisList(k));
    std::uint64_t hash = 14695981039346656037ULL;  // FNV-1a
    for (std::size_t k = start; k < states_.size(); ++k) {
      hash = (hash ^ states_[k]) * 1099511628211ULL;
    }
    std::size_t slot = static_cast<std::size_t>(hash) & (TableSize - 1);
    while (slots_[slot] >= 0) {
      const auto earlier = static_cast<std::size_t>(slots_[slot]);
      if (hashes_[earlier] == hash &&
          (width_ == 0 || std::memcmp(&states_[earlier * width_], &states_[start], width_) == 0)) {
        states_.resize(start);
        return true;
      }
      slot = (slot + 1) & (TableSize - 1);
    }
    slots_[slot] = static_cast<std::int32_t>(hashes_.size());
    hashes_.push_back(hash);
    return false;
  }

 private:
  static constexpr std::size_t TableSize = 32768;  // a power of two above twice the cap
  std::size_t width_;
  std::vector<std::uint8_t> states_;
  std::vector<std::uint64_t> hashes_;
  std::vector<std::int32_t> slots_;
};

}  // namespace

void IterateSimplex(const TMatrix& A, TCount m, TCount columns, TRowVector b, TColVector c,
                    TIndexList& basisList, TIndexList& nonbasisList, std::int32_t reinvertEvery,
                    TTextFileWriter& log, TRowVector& xB, TReal& z, TColVector& d, TInverse& Binv,
                    bool& bounded) {
  const auto K = static_cast<TCount>(columns - m);
  TRowVector pi;  // the simplex multipliers, then the transformed entering column y
  TRowVector& y = pi;
  TStateHistory history(columns);
  bool smallestIndexRule = false;
  bool optimal = false;
  std::int32_t pivots = 0;
  int iterations = 0;
  bounded = true;
  while (bounded && !optimal) {
    if (iterations == MaxIterations) throw EIterationLimit();
    ++iterations;
    // A repeated state means the plain rule cycles; Bland's rule cannot (Chvatal, ch. 3).
    if (!smallestIndexRule && history.SeenBefore(m, K, basisList, nonbasisList)) {
      smallestIndexRule = true;
      log.WriteLine("Zyklus erkannt: weiter nach der Regel des kleinsten Index");
    }

    // xB = Binv.b, z = cB.xB
    for (int i = 1; i <= m; ++i) {
      TReal sum = 0;
      for (int j = 1; j <= m; ++j) sum = Binv(i, j) * b(j) + sum;
      xB(i) = sum;
      CheckFp();
    }
    z = 0;
    for (int i = 1; i <= m; ++i) z = xB(i) * c(basisList(i)) + z;
    CheckFp();
    // BTRAN: pi = cB.Binv
    for (int i = 1; i <= m; ++i) {
      TReal sum = 0;
      for (int j = 1; j <= m; ++j) sum = c(basisList(j)) * Binv(j, i) + sum;
      pi(i) = sum;
      CheckFp();
    }
    // Pricing: d = c_N - pi.A_N
    for (int k = 1; k <= K; ++k) {
      const int col = nonbasisList(k);
      TReal dk = c(col);
      for (int j = 1; j <= m; ++j) dk = dk - pi(j) * A(j, col);
      d(k) = dk;
      CheckFp();
    }

    // CHUZC: the most negative reduced cost, ties to the earliest position. With no nonbasic
    // column the basis is optimal at once.
    int q = 1;
    TReal dmin = 0;
    if (K > 0) {
      dmin = d(1);
      for (int k = 2; k <= K; ++k) {
        if (d(k) < dmin) {
          q = k;
          dmin = d(k);
        }
      }
    }
    WriteIterationReport(log, m, K, basisList, xB, nonbasisList, d, z);
    if (!(dmin < -Eps)) {
      optimal = true;
    } else {
      if (smallestIndexRule) {
        q = 0;
        for (int k = 1; k <= K; ++k) {
          if (d(k) < -Eps && (q == 0 || nonbasisList(k) < nonbasisList(q))) q = k;
        }
      }
      // FTRAN: y = Binv.a_q
      const int entering = nonbasisList(q);
      for (int i = 1; i <= m; ++i) {
        TReal sum = 0;
        for (int j = 1; j <= m; ++j) sum = Binv(i, j) * A(j, entering) + sum;
        y(i) = sum;
        CheckFp();
      }
      // CHUZR: the smallest ratio xB(i)/y(i) over y(i) > Eps, ties to the lowest row (under
      // the smallest-index rule to the smallest basic column number).
      int r = 0;
      TReal best = 0;
      for (int i = 1; i <= m; ++i) {
        if (!(y(i) > Eps)) continue;
        const TReal ratio = xB(i) / y(i);
        CheckFp();
        if (r == 0 || ratio < best ||
            (smallestIndexRule && ratio == best && basisList(i) < basisList(r))) {
          r = i;
          best = ratio;
        }
      }
      if (r == 0) {
        bounded = false;
      } else {
        const int leaving = basisList(r);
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
    }
    log.WriteLine();
  }
}
