#pragma once
// Zeroed storage for the large arrays of a run (the workspace, the basis inverse), without the
// cost of zeroing pages that the run never touches. A first block of a size comes from the
// system as fresh zero pages, which the system maps only when the run first touches them (a
// page fault costs far more than clearing a page that is mapped already); a block given back is
// kept for the next request of its size and cleared then, so that a call that runs many files
// clears warm memory instead of faulting in new pages for each.
//
// For a type whose all-zero bytes are its zero value (integers, long double +0, false, and
// arrays and classes of them) and that may be created by copying bytes: trivially copyable and
// trivially destructible, the storage taking the place of the value-initialised object.

#include <cstddef>
#include <memory>
#include <type_traits>

// A zeroed block of `size` bytes, aligned for any type. Throws std::bad_alloc.
void* AcquireZeroedBlock(std::size_t size);
// Gives back a block from AcquireZeroedBlock(size).
void ReleaseZeroedBlock(void* block, std::size_t size) noexcept;

template <typename T>
struct TZeroedDelete {
  void operator()(T* object) const noexcept { ReleaseZeroedBlock(object, sizeof(T)); }
};

template <typename T>
using TZeroedPtr = std::unique_ptr<T, TZeroedDelete<T>>;

// A T with all bytes zero.
template <typename T>
TZeroedPtr<T> MakeZeroed() {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
  return TZeroedPtr<T>(static_cast<T*>(AcquireZeroedBlock(sizeof(T))));
}
