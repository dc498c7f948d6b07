#pragma once
// The one way to an exact answer, in process: a plain request naming the problem and the float
// run's end, and a plain reply with every value both as exact rational text and as the 80-bit
// real nearest to it. Neither form holds a GMP type, so the writers of the answer (report/,
// batch/) need no GMP.

#include <string>
#include <vector>

#include "platform/number_format.h"

// How a run ended: its result, or an error.
enum class TRunOutcome { Optimal, Infeasible, Unbounded, Error };

// One iteration of the run as its run log shows it: the phase (1 or 2), the basic columns in
// basis order (phase 1: n + e is the artificial column of equation e; phase 2: problem columns
// of the equations phase 1 kept) and the column that enters there (0: none).
struct TExactPathStep {
  int phase = 1;
  std::vector<int> basis;
  int entering = 0;
};

// The float run as the exact answer starts from it.
struct TExactRequest {
  std::string path;                               // the problem file as opened
  TRunOutcome floatOutcome = TRunOutcome::Error;  // of the float run
  std::vector<int> columns;  // its final basic columns in basis order (a completed run only);
                             // n + e is phase 1's artificial column of equation e (1-based)
  std::vector<int> dropped;  // the equations (1-based, as read) that phase 1 dropped
  bool ranging = false;      // also the sensitivity analysis of an optimum (exact/ranging.h)
  // The run's iterations whose tableaux the reply carries (TExactReply::iterations).
  std::vector<TExactPathStep> iterations;
};

// A rational value: "p/q" in lowest terms with q > 0, or "p" for an integer, and the 80-bit
// real nearest to it (ties to even; beyond the 80-bit range an infinity, below it a subnormal
// or zero, always by the same rule).
struct TExactValue {
  std::string text;
  long double value = 0;
  // Where `value` is infinite (beyond the 80-bit range): the exact value's leading decimal
  // digits, from which the listing writes it (platform/number_format.h); else digits 0.
  TDecimalLeading decimal;
};

// One end of a range (TRangeEnd in exact/ranging.h).
struct TExactRangeEnd {
  bool finite = false;    // false: unbounded this way; the values are empty
  TExactValue value;      // the coefficient's value at this end
  TExactValue objective;  // the optimum there
  int variable = 0;       // beyond it, the column that enters (costs) or leaves (right-hand
                          // sides), 1-based; 0: none (or phase 1's artificial column)
};

// The range of a cost c(j).
struct TExactCostRange {
  bool basic = false;
  TExactRangeEnd lower;
  TExactRangeEnd upper;
};

// The range of a right-hand side b(i) with the prices of equation i: the basis's dual, and the
// rates of change of the optimum as b(i) decreases (down) and increases (up), which differ from
// it only at a degenerate optimum. A rate that is not finite: no feasible point on that side.
struct TExactRhsRange {
  TExactRangeEnd lower;
  TExactRangeEnd upper;
  TExactValue dual;
  bool degenerate = false;  // the range ends at b(i) on a side: one-sided prices
  bool downFinite = true;
  TExactValue down;
  bool upFinite = true;
  TExactValue up;
};

// The sensitivity analysis at the exact optimal basis.
struct TExactRanging {
  bool present = false;                // asked for, and the answer is an optimum
  bool degenerate = false;             // a basic variable is 0
  std::vector<TExactCostRange> costs;  // per variable
  std::vector<TExactRhsRange> rhs;     // per equation as read
  // The problem as read (A by rows; for every outcome when asked for), the final basis (as
  // TExactAnswer::basis) and its tableau: B^-1 A by rows (a row per basis position), B^-1 b
  // and the reduced costs.
  std::vector<std::vector<TExactValue>> A;
  std::vector<TExactValue> b;
  std::vector<TExactValue> c;
  std::vector<int> basis;
  std::vector<std::vector<TExactValue>> tableau;
  std::vector<TExactValue> values;
  std::vector<TExactValue> reducedCosts;
};

// The tableau of one iteration's basis B, exactly: in phase 1 over the n + m columns of the
// problem with the rows of a negative b(i) negated and the artificial columns (costs 0 and 1),
// in phase 2 over the n columns of the equations kept (costs c). By rows in basis order.
struct TExactTableau {
  bool valid = false;  // false: the basis is not one (singular, or of the wrong size)
  std::vector<std::vector<TExactValue>> rows;  // B^-1 A
  std::vector<TExactValue> values;             // B^-1 b
  std::vector<TExactValue> reducedCosts;       // per column, 0 for the basic ones
  TExactValue objective;                       // of the phase's costs
  // The ratio test for the entering column: values(k) / rows(k)(entering) where that entry is
  // positive; an empty text where it is not (no ratio).
  std::vector<TExactValue> ratios;
};

// The exact answer, checked against the problem as read by the verifier.
struct TExactReply {
  // False: the file does not read as a problem and the float run ended in that reading error;
  // nothing else is set (there is nothing more to say than the float run said).
  bool readable = false;
  std::string errorText;  // not empty: no checked answer; the error box's text says why
  std::string errorKind;  // then its kind (ErrorKind in platform/errors.h)
  TRunOutcome outcome = TRunOutcome::Error;  // of the checked answer; Error with errorText
  bool proven = false;           // it confirms the float outcome (for an optimum: its basis)
  bool fromFloatBasis = false;   // the float run's final basis gave the answer unchanged
  int exchanges = 0;             // exchanges made after the float basis (or phase 1's start)
  TExactValue objective;         // optimal: c.x
  std::vector<TExactValue> x;    // optimal: the solution; unbounded: a point of the region
                                 // (x >= 0, A.x = b) from which the ray goes
  std::vector<TExactValue> y;    // optimal: one dual per equation as read (0 for a dropped one);
                                 // infeasible: a Farkas vector (A^T y <= 0, b.y > 0)
  std::vector<TExactValue> ray;  // unbounded: ray >= 0, A.ray = 0, c.ray < 0
  TExactRanging ranging;         // optimal, when the request asks for it
  std::vector<TExactTableau> iterations;  // one per TExactRequest::iterations step, for every
                                          // outcome
};

// SolveExactly: the exact answer to the problem file request.path, read as written (every
// number the exact value of its decimal text), started from the float run's final basis when
// the run completed, and verified. An error of reading (other than the one the float run ended
// in), of the exact arithmetic or of the verifier is kept in errorText.
//   throws  std::bad_alloc (memory exhausted while reading)
TExactReply SolveExactly(const TExactRequest& request);

// The same for a problem already in standard form (request.path is not read): for readers of
// other formats that convert to it. In process only.
struct TExactProblem;
TExactReply SolveExactly(const TExactProblem& problem, const TExactRequest& request);
