#pragma once
// The cycling guard of one call of the iteration loop: it records the ordered states
// (basisList(1..m), nonbasisList(1..K)) met at the start of the iterations and tells when one
// repeats, that is when the most-negative-reduced-cost rule has led round a cycle of
// degenerate pivots. The loop then switches to the smallest-index rule (Bland), which cannot
// cycle (Chvatal, ch. 3).
//
// Storage grows with use: the states and their hashes are appended, and the open-addressing
// table of hashes starts small and doubles when half full, so a call of a few iterations
// touches a few hundred bytes.

#include <cstdint>
#include <vector>

#include "solver/workspace.h"

class TCyclingGuard {
 public:
  explicit TCyclingGuard(int width);

  // Records the current state; true when it was recorded before in this call.
  bool SeenBefore(TCount m, TCount K, const TIndexList& basisList, const TIndexList& nonbasisList);

 private:
  void Grow();

  std::size_t width_;
  std::vector<std::uint8_t> states_;   // state k at [k * width_, (k + 1) * width_)
  std::vector<std::uint64_t> hashes_;  // hash of state k
  std::vector<std::int32_t> slots_;    // state numbers by hash, -1 for a free slot
};

// The stall guard of one call of the iteration loop: the loop has stalled when the objective
// value has made no progress (ObjectiveProgressed, tolerances.h) for StallIterations iterations.
// That marks a walk over the bases of one degenerate vertex that repeats no state, as the
// cycling guard would see it, within the iteration cap; the loop then switches to the
// smallest-index rule as well.
class TStallGuard {
 public:
  static constexpr int StallIterations = 2000;

  // Records the objective value of the next iteration; true when the loop has stalled.
  bool Stalled(TReal z);

 private:
  bool started_ = false;
  TReal lowest_ = 0;
  int since_ = 0;  // iterations since the last progress
};
