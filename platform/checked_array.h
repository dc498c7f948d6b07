#pragma once
// Fixed-size arrays indexed from 1, as the solver's data are written in the method. Every
// element access checks its index in every build and raises ERangeError when it is outside
// the declared bounds. Storage is inline; nothing is allocated.

#include <array>
#include <cstddef>

#include "platform/errors.h"

template <typename T, int N>
class TArray1 {
 public:
  T& operator()(int i) { return cells_[Offset(i)]; }
  const T& operator()(int i) const { return cells_[Offset(i)]; }
  static constexpr int Size() { return N; }
  void Fill(const T& value) { cells_.fill(value); }
  bool operator==(const TArray1&) const = default;

 private:
  static std::size_t Offset(int i) {
    if (i < 1 || i > N) RaiseRangeError();
    return static_cast<std::size_t>(i - 1);
  }
  std::array<T, N> cells_{};
};

template <typename T, int Rows, int Cols>
class TArray2 {
 public:
  T& operator()(int i, int j) { return cells_[Offset(i, j)]; }
  const T& operator()(int i, int j) const { return cells_[Offset(i, j)]; }
  static constexpr int RowCount() { return Rows; }
  static constexpr int ColCount() { return Cols; }
  void Fill(const T& value) { cells_.fill(value); }

 private:
  static std::size_t Offset(int i, int j) {
    if (i < 1 || i > Rows || j < 1 || j > Cols) RaiseRangeError();
    return static_cast<std::size_t>(i - 1) * Cols + static_cast<std::size_t>(j - 1);
  }
  std::array<T, static_cast<std::size_t>(Rows) * Cols> cells_{};
};
