// The cycling guard: a history of states looked up through their hashes.

#include "solver/cycling_guard.h"

#include <cstring>

#include "solver/tolerances.h"

namespace {

// States are appended to one flat byte vector and found again by hash, linear probe and byte
// comparison. SeenBefore calls Grow before it probes, because the probe ends only at a match or a
// free slot. TStallGuard shares none of this data and watches only the objective value.
constexpr std::size_t FirstTableSize = 64;  // a power of two

}  // namespace

TCyclingGuard::TCyclingGuard(int width) : width_(static_cast<std::size_t>(width)) {}

bool TCyclingGuard::SeenBefore(TCount m, TCount K, const TIndexList& basisList,
                               const TIndexList& nonbasisList) {
  // With 32 states in 64 slots, 2 * 33 = 66 exceeds 64, so the table doubles before the next state
  // enters.
  if (2 * (hashes_.size() + 1) > slots_.size()) Grow();
  const std::size_t start = states_.size();
  for (int i = 1; i <= m; ++i) states_.push_back(basisList(i));
  for (int k = 1; k <= K; ++k) states_.push_back(nonbasisList(k));
  std::uint64_t hash = 14695981039346656037ULL;  // FNV-1a
  for (std::size_t k = start; k < states_.size(); ++k) {
    hash = (hash ^ states_[k]) * 1099511628211ULL;
  }
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = static_cast<std::size_t>(hash) & mask;
  while (slots_[slot] >= 0) {
    const auto earlier = static_cast<std::size_t>(slots_[slot]);
    if (hashes_[earlier] == hash &&
        (width_ == 0 || std::memcmp(&states_[earlier * width_], &states_[start], width_) == 0)) {
      // The repeat is cut off again, so that state k still starts at k * width_.
      states_.resize(start);
      return true;
    }
    slot = (slot + 1) & mask;
  }
  slots_[slot] = static_cast<std::int32_t>(hashes_.size());
  hashes_.push_back(hash);
  return false;
}

// Doubles the table (or makes the first one) and enters every recorded state again.
void TCyclingGuard::Grow() {
  const std::size_t size = slots_.empty() ? FirstTableSize : 2 * slots_.size();
  slots_.assign(size, -1);
  const std::size_t mask = size - 1;
  for (std::size_t k = 0; k < hashes_.size(); ++k) {
    std::size_t slot = static_cast<std::size_t>(hashes_[k]) & mask;
    while (slots_[slot] >= 0) slot = (slot + 1) & mask;
    slots_[slot] = static_cast<std::int32_t>(k);
  }
}

bool TStallGuard::Stalled(TReal z) {
  if (!started_ || ObjectiveProgressed(z, lowest_)) {
    started_ = true;
    lowest_ = z;
    since_ = 0;
    return false;
  }
  // A decrease too small to count as progress still lowers the mark, but since_ keeps counting.
  if (z < lowest_) lowest_ = z;
  return ++since_ >= StallIterations;
}
