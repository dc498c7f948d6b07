#pragma once
// One dense linear solve in long double for the places that need a float solution of a small
// system (the float answer of a general file, the acceptance test's solve over every equation):
// Gaussian elimination with partial pivoting, the first row of largest magnitude in the column
// taking the pivot, then back substitution.

#include <cstddef>
#include <vector>

// SolveDense: x (k values per right-hand side) with G.x = r, G the first k entries of each row
// of `augmented` (at least k rows; rows left after the k pivots are ignored) and the right-hand
// sides the entries after them, one per column. False when a pivot is exactly 0. The results
// are bit for bit those of the plain loops: row exchanges, then for each row below the pivot
// row (skipped when its factor is 0) entry -= factor * pivot row's entry, then back
// substitution from the last unknown.
bool SolveDense(std::vector<std::vector<long double>> augmented, std::size_t k,
                std::vector<std::vector<long double>>& x);

// The same for the transpose: x with M^T.x = r, M square (k rows of k entries).
bool SolveDenseTransposed(const std::vector<std::vector<long double>>& m,
                          const std::vector<long double>& r, std::vector<long double>& x);
