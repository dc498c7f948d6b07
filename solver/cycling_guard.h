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
