#pragma once
// One record of a press of Start, the source of every writer beyond the panel and the run log
// (which are written as the run goes): the JSON report, the HTML report, the answer as written.
// Plain C++ without GMP. The solver fills the path as it runs, when asked. The Start command fills
// the decision and keeps the judge's exact answer; a writer that needs the exact answer of a run
// the float run decided asks the exact solver once and keeps the answer here, so that no writer
// computes it a second time.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "exact/exact_answer.h"
#include "solver/run_path.h"

// Who decided the outcome reported, and why the exact solver was asked.
enum class TDecidedBy : std::uint8_t {
  Float,           // the acceptance test passed the float run
  ExactConfirmed,  // the exact solver confirmed the float outcome (for an optimum, its basis)
  ExactCorrected,  // the exact solver corrected it, or answered after the iteration cap
};
enum class TDecisionReason : std::uint8_t {
  Accepted,      // the acceptance test passed the float run; the exact solver was not asked
  InDoubt,       // the acceptance test did not pass it (with no exact solver to ask, the float
                 // outcome stands unproven)
  IterationCap,  // a phase reached the iteration cap: there is no float outcome
};

struct TRunDecision {
  TDecidedBy by = TDecidedBy::Float;
  TDecisionReason reason = TDecisionReason::Accepted;
  // The listing shows the exact answer's values (rounded to 80 bits, and beyond that range
  // written from their leading decimal digits), not the float run's.
  bool exactValuesListed = false;

  // The outcome reported is proven: by the acceptance test's enclosure or by the exact solver.
  bool Proven() const { return by != TDecidedBy::Float || reason == TDecisionReason::Accepted; }
};

struct TRunRecord {
  TRunDecision decision;
  // The exact answer: the judge's when it decided the run, else the one a writer asked for
  // after the run (ExactRequestAfterRun), with the sensitivity analysis when that was asked.
  std::optional<TExactReply> exact;
  // The exact answer was asked with the sensitivity analysis (TExactRequest::ranging).
  bool exactRanged = false;
  // Set on entry: the press records its path (for the report), and the exact answer is asked
  // with the tableaux of that path's iterations (ExactPathSteps).
  bool keepPath = false;
  // The path of the run as the solver went it (solver/run_path.h), when keepPath is set: every
  // iteration that the run log shows, also up to an error or the iteration cap.
  TRunPath path;
};
