#pragma once
// Sensitivity analysis of an optimum, exactly: from an optimal basis of min c.x, A.x = b,
// x >= 0, how far each cost c(j) may move with the basis staying optimal, and how far each
// right-hand side b(i) may move with the basis staying feasible (one coefficient at a time, all
// others fixed), with the optimum at each end of the range and the variable that enters (costs)
// or leaves (right-hand sides) the basis beyond it.
//
// At a degenerate optimum (a basic variable at 0) a right-hand side's range can end at b(i)
// itself: moving b(i) that way, the basis turns infeasible at once and the dual y(i) of the
// basis is no longer the rate at which the optimum changes. The rates on the two sides (the
// one-sided prices) are then the least and the greatest y(i) over all optimal dual solutions:
// the duals of the bases that dual simplex exchanges in the rows at 0 reach from the optimal
// basis, one for each side.

#include <gmpxx.h>

#include <cstddef>
#include <vector>

#include "exact/basis_reduction.h"
#include "exact/exact_problem.h"

// One end of a range.
struct TRangeEnd {
  bool finite = false;  // false: the range is unbounded this way (the other fields are unset)
  mpq_class value;      // the coefficient's value at this end
  mpq_class objective;  // the optimum c.x there (the basis is still optimal there)
  int variable = 0;     // beyond this end, the column (1-based) that enters the basis (costs) or
                        // leaves it (right-hand sides); 0 when it is phase 1's artificial column
                        // of a redundant equation
};

// The range of a cost c(j).
struct TCostRange {
  bool basic = false;  // x(j) is basic
  TRangeEnd lower;
  TRangeEnd upper;
};

// The range of a right-hand side b(i), with the prices of equation i.
struct TRhsRange {
  TRangeEnd lower;
  TRangeEnd upper;
  mpq_class dual;  // y(i) of the basis
  // The range ends at b(i) itself on a side (a basic variable at 0 blocks the move): the prices
  // there are one-sided.
  bool degenerate = false;
  // The rate of change of the optimum as b(i) decreases (down) and as it increases (up). Equal
  // to `dual` unless the range ends at b(i) on that side. Not finite: the problem has no
  // feasible point on that side (rate +infinity upwards, -infinity downwards).
  bool downFinite = true;
  mpq_class down;
  bool upFinite = true;
  mpq_class up;
};

struct TRanging {
  bool degenerate = false;        // some basic variable is 0 (phase 1's artificial columns in
                                  // redundant equations count too)
  std::vector<TCostRange> costs;  // per variable
  std::vector<TRhsRange> rhs;     // per equation as read
  // The final tableau at the basis: B^-1 A (a row per basis position), B^-1 b, and the reduced
  // costs c - A^T y (0 for the basic columns).
  std::vector<std::vector<mpq_class>> tableau;
  std::vector<mpq_class> values;
  std::vector<mpq_class> reducedCosts;
};

// An optimal basis brought to its tableau once, for ranging along a direction: the costs move
// as c + t * direction, or the right-hand sides as b + t * direction, all else fixed (a problem
// as people write it moves several numbers of its standard form with one of its own). The
// one-coefficient ranges of RangeOptimum are the unit directions. The ends' values are the steps
// t (0 lies in every range), their objectives the optimum c.x of the moved problem there.
class TOptimalBasis {
 public:
  // `basis` as for RangeOptimum.
  //   throws  std::invalid_argument when `basis` is not an optimal basis of `problem`;
  //           std::bad_alloc
  TOptimalBasis(const TExactProblem& problem, const std::vector<int>& basis);
  TOptimalBasis(const TOptimalBasis&) = delete;
  TOptimalBasis& operator=(const TOptimalBasis&) = delete;
  ~TOptimalBasis();

  // The steps t (direction: n entries) for which the basis stays optimal; basic: a column that
  // the direction moves is basic.
  TCostRange CostRange(const std::vector<mpq_class>& direction) const;
  // The steps t (direction: m entries) for which the basis stays feasible, with the rate y.d of
  // the optimum (dual) and the one-sided rates where a range ends at t = 0.
  TRhsRange RhsRange(const std::vector<mpq_class>& direction) const;

  // True when column j (1-based) is basic.
  bool Basic(int column) const;
  const mpq_class& Objective() const { return z_; }
  // The basic values in basis order, the duals, and the reduced costs (0 for the basic columns).
  const std::vector<mpq_class>& Values() const { return xB_; }
  const std::vector<mpq_class>& Duals() const { return y_; }
  std::vector<mpq_class> ReducedCosts() const;
  // B^-1 A, a row per basis position.
  const std::vector<std::vector<mpq_class>>& Tableau() const { return alpha_; }

 private:
  // The rate of the optimum as b moves by t * sign * direction, t > 0 small (see ranging.cpp).
  bool OneSidedRate(const std::vector<mpq_class>& direction, int sign, mpq_class& rate) const;

  std::vector<int> basis_;
  std::vector<int> rowOf_;      // per column 1..n+m: its basis position, -1 nonbasic
  TIntegerReduction integers_;  // [A | b | I] brought to the basis, on integers
  std::vector<std::vector<mpq_class>> inverse_;
  std::vector<std::vector<mpq_class>> alpha_;
  std::vector<mpq_class> xB_;
  std::vector<mpq_class> y_;
  std::vector<mpq_class> d_;
  mpq_class z_;
  // det * gamma times the reduced costs of [A | b | I], gamma the costs' common denominator.
  mpz_class gamma_;
  std::vector<mpz_class> scaledCosts_;
  std::vector<std::size_t> zeroRows_;  // the basis positions whose value is 0
};

// RangeOptimum: the ranges at `basis` (basic columns in basis order, m of them, n + e being
// phase 1's artificial column of equation e, 1-based; as TExactAnswer::basis), which must be an
// optimal basis of `problem`.
//   throws  std::invalid_argument when `basis` is not an optimal basis of `problem`;
//           std::bad_alloc
TRanging RangeOptimum(const TExactProblem& problem, const std::vector<int>& basis);
