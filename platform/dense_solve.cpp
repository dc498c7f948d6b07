/*
 * Solves small dense systems by reducing a by-value augmented matrix in place, so the caller's
 * data stays intact. The transposed solve builds such a matrix with one right-hand side and hands
 * it to the same routine.
 */
#include "platform/dense_solve.h"

#include <cmath>
#include <utility>

bool SolveDense(std::vector<std::vector<long double>> augmented, std::size_t k,
                std::vector<std::vector<long double>>& x) {
  std::vector<std::vector<long double>>& t = augmented;
  const std::size_t rows = t.size();
  if (rows < k) return false;
  // No rows can get here only with k = 0; width k then means no right-hand sides.
  const std::size_t width = rows == 0 ? k : t[0].size();
  for (std::size_t col = 0; col < k; ++col) {
    std::size_t pivot = col;
    for (std::size_t i = col + 1; i < rows; ++i) {
      if (std::fabs(t[i][col]) > std::fabs(t[pivot][col])) pivot = i;
    }
    if (t[pivot][col] == 0) return false;
    std::swap(t[pivot], t[col]);
    // Rows from k on are reduced too, since a later column may take its pivot from them.
    for (std::size_t i = col + 1; i < rows; ++i) {
      const long double factor = t[i][col] / t[col][col];
      if (factor == 0) continue;
      for (std::size_t j = col; j < width; ++j) t[i][j] -= factor * t[col][j];
    }
  }
  // First write to x, so a false return leaves it unchanged.
  x.assign(width - k, std::vector<long double>(k, 0));
  for (std::size_t h = 0; h + k < width; ++h) {
    std::vector<long double>& y = x[h];
    // Counts down to 0 without unsigned wraparound. Rows {2,1,5} and {4,3,11} reduce to {4,3,11}
    // and {0,-0.5,-0.5}, giving y[1] = 1, then y[0] = (11 - 3) / 4 = 2.
    for (std::size_t i = k; i-- > 0;) {
      long double sum = t[i][k + h];
      for (std::size_t j = i + 1; j < k; ++j) sum -= t[i][j] * y[j];
      y[i] = sum / t[i][i];
    }
  }
  return true;
}

bool SolveDenseTransposed(const std::vector<std::vector<long double>>& m,
                          const std::vector<long double>& r, std::vector<long double>& x) {
  const std::size_t k = r.size();
  if (k == 0) {
    x.clear();
    return true;
  }
  std::vector<std::vector<long double>> t(k, std::vector<long double>(k + 1));
  for (std::size_t i = 0; i < k; ++i) {
    for (std::size_t j = 0; j < k; ++j) t[i][j] = m[j][i];
    t[i][k] = r[i];
  }
  std::vector<std::vector<long double>> solutions;
  if (!SolveDense(std::move(t), k, solutions)) return false;
  x = std::move(solutions[0]);
  return true;
}
