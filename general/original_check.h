#pragma once
// The check of an answer in the terms of the problem as written, against that problem alone
// (its rows with their limits, the variables' bounds and the sense), sharing no code with the
// conversion or its map. With y = sense * dual (sense -1 for a maximisation) and
// d = sense * cost - A^T y:
//   optimal:     x within its bounds and every row within its limits; objective = cost.x +
//                constant; y > 0 only on rows with a lower limit, y < 0 only with an upper
//                one; d > 0 only on variables with a lower bound, d < 0 with an upper one; and
//                sum y * limit + sum d * bound + sense * constant = sense * objective, the
//                lower bound that every feasible point's objective meets.
//   infeasible:  a variable whose bounds cross, a range whose limits cross, or multipliers f
//                (> 0 only with a lower limit, < 0 with an upper one) with
//                sum f * limit > the largest value of (A^T f).x within the bounds.
//   unbounded:   x feasible as above; a ray r with r >= 0 where a lower bound is, <= 0 where
//                an upper bound is, A r >= 0 on rows with a lower limit, <= 0 with an upper
//                one, and sense * cost.r < 0.

#include "exact/certificate_check.h"
#include "general/answer_map.h"
#include "general/general_problem.h"

// VerifyOriginalAnswer: returns when `answer` proves its status for `problem`.
//   throws  ECertificateRejected, naming the first condition that fails
void VerifyOriginalAnswer(const TGeneralProblem& problem, const TOriginalAnswer& answer);
