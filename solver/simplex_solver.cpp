// The two-phase driver, with the final check of an optimum.

#include "solver/simplex_solver.h"

#include <cmath>

#include "platform/fp_check.h"
#include "platform/zeroed_storage.h"
#include "solver/final_check.h"
#include "solver/simplex_steps.h"
#include "solver/tolerances.h"

namespace {

// Steps of iterative refinement that the fresh values may take to pass the final check.
constexpr int RefinementSteps = 3;

// Times the final check judges an optimum (the iterations continue from a fresh inverse between
// two of them) before the run ends as numerically unstable.
constexpr int ConfirmAttempts = 3;

// True when the iterations' choice (ChooseExchange) enters no column at the basis, priced with
// the multipliers of the inverse Binv: no reduced cost lies below -Eps but along a ray that is
// not confirmed as unbounded (on columns 1..n).
bool OptimalByFreshInverse(const TInverse& Binv, const TMatrix& A, TCount m, TCount n,
                           const TColVector& c, const TIndexList& basisList,
                           const TIndexList& nonbasisList, const TRowVector& xB) {
  const auto K = static_cast<TCount>(n - m);
  TRowVector pi;
  TColVector d;
  ComputeMultipliers(Binv, m, c, basisList, pi);
  PriceColumns(A, m, K, c, nonbasisList, pi, d);
  TRowVector y;
  return ChooseExchange(Binv, A, m, K, c, basisList, nonbasisList, xB, d, false, y).q == 0;
}

// True when every row i of B.X - I, column k of B being column basisList(k) of A, has
// magnitudes summing to at most InverseResidual.
bool InverseOfBasis(const TMatrix& A, TCount m, const TIndexList& basisList, const TInverse& X) {
  bool inverse = true;
  for (int i = 1; i <= m && inverse; ++i) {
    TReal rowSum = 0;
    for (int j = 1; j <= m; ++j) {
      TReal entry = 0;
      for (int k = 1; k <= m; ++k) entry = A(i, basisList(k)) * X(k, j) + entry;
      rowSum = std::fabs(i == j ? entry - 1 : entry) + rowSum;
    }
    inverse = rowSum <= InverseResidual;
  }
  CheckFp();
  return inverse;
}

// fresh := the inverse that the final check judges the basis with: a fresh inversion, or the
// iterations' inverse Binv when the fresh inversion skipped a pivot and Binv is an inverse.
void JudgingInverse(const TMatrix& A, TCount m, const TIndexList& basisList, const TInverse& Binv,
                    TInverse& fresh) {
  if (!InvertBasis(A, m, basisList, fresh) && InverseOfBasis(A, m, basisList, Binv)) fresh = Binv;
}

// True when every value xB(k) below -NegativeSlack * max |xB| lies within ValueResolution of
// its error bound sum_i |Binv(k, i)| * (|b_i| + sum_j |A(i, basisList(j)) * xB(j)|).
bool NegativesUnresolved(const TInverse& Binv, const TMatrix& A, TCount m, const TRowVector& b,
                         const TIndexList& basisList, const TRowVector& xB) {
  TReal xMax = 0;
  for (int k = 1; k <= m; ++k) xMax = std::fmax(xMax, std::fabs(xB(k)));
  TRowVector rowScale;
  for (int i = 1; i <= m; ++i) {
    TReal scale = std::fabs(b(i));
    for (int j = 1; j <= m; ++j) scale = std::fabs(A(i, basisList(j)) * xB(j)) + scale;
    rowScale(i) = scale;
  }
  bool unresolved = true;
  for (int k = 1; k <= m && unresolved; ++k) {
    if (xB(k) >= -NegativeSlack * xMax) continue;
    TReal bound = 0;
    for (int i = 1; i <= m; ++i) bound = std::fabs(Binv(k, i)) * rowScale(i) + bound;
    unresolved = -xB(k) <= ValueResolution * bound;
  }
  CheckFp();
  return unresolved;
}

// Values that pass the final check but not accurately (an ill-conditioned basis) give way to
// values solved from every equation as read when those are accurate; z follows as cB.xB.
void SharpenValues(const TFinalCheck& check, TCount m, const TColVector& c,
                   const TIndexList& basisList, TRowVector& xB, TReal& z) {
  if (check.Accurate(m, basisList, xB)) return;
  TRowVector solvedXB = xB;
  if (!check.SolveOnAllEquations(m, basisList, solvedXB) ||
      !check.Accurate(m, basisList, solvedXB)) {
    return;
  }
  xB = solvedXB;
  z = 0;
  for (int i = 1; i <= m; ++i) z = xB(i) * c(basisList(i)) + z;
  CheckFp();
}

// True when the basis basisList(1..m) has values that pass the final check accurately
// (AccurateResidual): from a fresh inversion, refined on their residual up to RefinementSteps
// times, else solved from every equation as read. Such values are a point of the region as read;
// the final check's wider slack would also pass the residue of an empty region whose margin is
// small beside large right-hand sides.
bool ConfirmedFeasible(const TFinalCheck& check, const TMatrix& A, TCount m, const TRowVector& b,
                       const TColVector& c, const TIndexList& basisList) {
  const TZeroedPtr<TInverse> freshStorage = MakeZeroed<TInverse>();
  TInverse& fresh = *freshStorage;
  InvertBasis(A, m, basisList, fresh);
  TRowVector xB;
  TReal z = 0;
  ComputeBasicValues(fresh, m, b, c, basisList, xB, z);
  for (int step = 0;; ++step) {
    if (check.Accurate(m, basisList, xB)) return true;
    if (step == RefinementSteps) break;
    RefineBasicValues(A, m, b, c, basisList, fresh, xB, z);
  }
  return check.SolveOnAllEquations(m, basisList, xB) && check.Accurate(m, basisList, xB);
}

}  // namespace

void ConfirmOptimum(const TFinalCheck& check, const TMatrix& A, TCount m, TCount n,
                    const TRowVector& b, const TColVector& c, TIndexList& basisList,
                    TIndexList& nonbasisList, TTextFileWriter& log, TRowVector& xB, TReal& z,
                    TInverse& Binv, bool& bounded, TIterationTally& tally) {
  for (int attempt = 1;; ++attempt) {
    // A basis whose columns are dependent along a ray: its rounded inverse hides the
    // dependence from pricing, and the objective is unbounded below.
    if (check.RayOfBasicColumns(m, basisList, c)) {
      bounded = false;
      return;
    }
    const TZeroedPtr<TInverse> freshStorage = MakeZeroed<TInverse>();  // 40 KB off the stack
    TInverse& fresh = *freshStorage;
    JudgingInverse(A, m, basisList, Binv, fresh);
    if (OptimalByFreshInverse(fresh, A, m, n, c, basisList, nonbasisList, xB)) {
      if (check.Sound(m, basisList, xB)) {
        SharpenValues(check, m, c, basisList, xB, z);
        return;
      }
      TRowVector freshXB;
      TReal freshZ = 0;
      ComputeBasicValues(fresh, m, b, c, basisList, freshXB, freshZ);
      for (int step = 0;; ++step) {
        if (check.Sound(m, basisList, freshXB)) break;
        if (step == RefinementSteps) {
          // More iterations would stop at once at this basis. Values solved from every equation
          // as read (phase 1 may have kept the ill-suited ones), else the refined values judged
          // at the resolution of the arithmetic, else give up.
          TRowVector solvedXB = freshXB;
          if (check.SolveOnAllEquations(m, basisList, solvedXB) &&
              check.Sound(m, basisList, solvedXB)) {
            freshXB = solvedXB;
            freshZ = 0;
            for (int i = 1; i <= m; ++i) freshZ = freshXB(i) * c(basisList(i)) + freshZ;
            CheckFp();
            break;
          }
          if (check.SoundWithinResolution(m, basisList, freshXB) &&
              NegativesUnresolved(fresh, A, m, b, basisList, freshXB)) {
            break;
          }
          throw ENumericallyUnstable();
        }
        RefineBasicValues(A, m, b, c, basisList, fresh, freshXB, freshZ);
      }
      xB = freshXB;
      z = freshZ;
      SharpenValues(check, m, c, basisList, xB, z);
      return;
    }
    if (attempt == ConfirmAttempts) throw ENumericallyUnstable();
    Binv = fresh;
    TColVector d;
    if (attempt == 1) {
      RunIterations(A, m, n, b, c, basisList, nonbasisList, ReinvertEvery, log, xB, z, d, Binv,
                    bounded, tally);
    } else {
      // Once more with a fresh inverse at every exchange, whose prices and values the choice
      // can trust as far as the bases allow; a retry that finds no end gives no answer either.
      try {
        RunIterations(A, m, n, b, c, basisList, nonbasisList, 1, log, xB, z, d, Binv, bounded,
                      tally);
      } catch (const EIterationLimit&) {
        throw ENumericallyUnstable();
      }
    }
    if (!bounded) return;
  }
}

namespace {

void SolveTwoPhaseTraced(TMatrix& A, TCount& m, TCount n, const TRowVector& b, const TColVector& c,
                         TIndexList& basisList, TIndexList& nonbasisList, TTextFileWriter& log,
                         IOutputPanel& panel, TRowVector& xB, TReal& z, bool& infeasible,
                         bool& unbounded, TSolveTrace& trace) {
  const TFinalCheck check(A, m, n, b);
  TRowVector bWork = b;
  // The inverse on zero pages off the stack: a small problem touches only a few of them.
  const TZeroedPtr<TInverse> binvStorage = MakeZeroed<TInverse>();
  TInverse& Binv = *binvStorage;
  infeasible = false;
  panel.AddLine("Phase 1 wird gestartet !");
  RunPhase1Traced(A, m, n, bWork, basisList, nonbasisList, Binv, infeasible, log, trace);
  if (!infeasible) {
    panel.AddLine("Phase 2 wird gestartet !");
    log.WriteLine("Phase 2 wird gestartet !");
    // Phase 2 carries on with the inverse that phase 1 left, without forming it afresh. When
    // the final check refuses its end, it runs once more from phase 1's basis, inverted afresh
    // and again at every exchange, whose prices and values the choice can trust as far as the
    // bases allow; a second run that finds no end gives no answer either.
    const TIndexList phase1Basis = basisList;
    const TIndexList phase1Nonbasis = nonbasisList;
    bool bounded = true;
    TIterationTally tally;
    for (int run = 1;; ++run) {
      try {
        TColVector d;
        RunIterations(A, m, n, bWork, c, basisList, nonbasisList, run == 1 ? ReinvertEvery : 1, log,
                      xB, z, d, Binv, bounded, tally);
        if (bounded) {
          ConfirmOptimum(check, A, m, n, bWork, c, basisList, nonbasisList, log, xB, z, Binv,
                         bounded, tally);
        }
        // After an unconfirmed phase 1 only the result itself can show that the region is not
        // empty: an optimum by its listed values, a ray beside the point of its final basis.
        if (trace.phase1Unconfirmed &&
            !(bounded ? check.Accurate(m, basisList, xB)
                      : ConfirmedFeasible(check, A, m, bWork, c, basisList))) {
          throw ENumericallyUnstable();
        }
        break;
      } catch (const ENumericallyUnstable&) {
        if (run == 2) throw;
      } catch (const EIterationLimit&) {
        if (run == 2) throw ENumericallyUnstable();
        throw;
      }
      basisList = phase1Basis;
      nonbasisList = phase1Nonbasis;
      InvertBasis(A, m, basisList, Binv);
    }
    trace.phase2Exchanges = tally.exchanges;
    trace.cycling = trace.cycling || tally.cycling;
    unbounded = !bounded;
  }
  panel.AddLine("Simplex beendet !");
}

}  // namespace

void SolveTwoPhase(TMatrix& A, TCount& m, TCount n, TRowVector b, TColVector c,
                   TIndexList& basisList, TIndexList& nonbasisList, TTextFileWriter& log,
                   IOutputPanel& panel, TRowVector& xB, TReal& z, bool& infeasible,
                   bool& unbounded) {
  TSolveTrace trace;
  SolveTwoPhaseTraced(A, m, n, b, c, basisList, nonbasisList, log, panel, xB, z, infeasible,
                      unbounded, trace);
}

void SolveTwoPhase(TWorkspace& ws, TTextFileWriter& log, IOutputPanel& panel) {
  ws.trace = TSolveTrace();
  SolveTwoPhaseTraced(ws.A, ws.m, ws.n, ws.b, ws.c, ws.basisList, ws.nonbasisList, log, panel,
                      ws.xB, ws.z, ws.infeasible, ws.unbounded, ws.trace);
}
