/*
 * Solves a problem with GLPK and turns the final state of the GLPK object into a TReference. Both
 * solve functions build a fresh object, scale it, run the double-precision primal simplex and hand
 * the return code and the object to Verdict. The exact one then continues from the basis that this
 * first run leaves in the object. A unique_ptr owns the object, so it is deleted on every return.
 */
#include "tests/crosscheck/glpk_reference.h"

#include <glpk.h>

#include <memory>

namespace {

struct TGlpkDeleter {
  void operator()(glp_prob* p) const { glp_delete_prob(p); }
};
using TGlpkProblem = std::unique_ptr<glp_prob, TGlpkDeleter>;

TReference Verdict(glp_prob* lp, int rc) {
  TReference ref;
  const int status = glp_get_status(lp);
  // A nonzero code, the iteration limit among them, means the run broke off, so the status is not
  // used and solved stays false.
  if (rc != 0) {
    ref.note = "glp_simplex returned code " + std::to_string(rc);
    return ref;
  }
  switch (status) {
    case GLP_OPT:
      ref.solved = true;
      ref.outcome = TOutcome::Optimum;
      ref.z = glp_get_obj_val(lp);
      for (int j = 1; j <= glp_get_num_cols(lp); ++j) ref.x.push_back(glp_get_col_prim(lp, j));
      break;
    case GLP_NOFEAS:
      ref.solved = true;
      ref.outcome = TOutcome::Infeasible;
      break;
    case GLP_UNBND:
      ref.solved = true;
      ref.outcome = TOutcome::Unbounded;
      break;
    default:
      ref.note = "glp_simplex ended with status " + std::to_string(status);
      break;
  }
  return ref;
}

glp_smcp Parameters() {
  glp_smcp parm;
  glp_init_smcp(&parm);
  parm.msg_lev = GLP_MSG_OFF;
  parm.meth = GLP_PRIMAL;
  parm.presolve = GLP_OFF;
  // GLPK's simplex can circle on wide-range data; a run cut short gives no verdict.
  parm.it_lim = 20000;
  return parm;
}

}  // namespace

glp_prob* BuildGlpkProblem(const TProblemData& problem) {
  // Silences terminal output for the whole GLPK environment, not only for this problem.
  glp_term_out(GLP_OFF);
  glp_prob* lp = glp_create_prob();
  glp_set_obj_dir(lp, GLP_MIN);
  // GLPK rejects a request to add zero rows or columns, hence the guards.
  if (problem.m > 0) glp_add_rows(lp, problem.m);
  if (problem.n > 0) glp_add_cols(lp, problem.n);
  // GLPK indexes from 1 and ignores element 0, so each array starts with a dummy: three nonzeros
  // give size 4 and the count 3 passed below.
  std::vector<int> ia(1);
  std::vector<int> ja(1);
  std::vector<double> ar(1);
  for (int i = 1; i <= problem.m; ++i) {
    const double bi = static_cast<double>(problem.b[static_cast<std::size_t>(i - 1)]);
    glp_set_row_bnds(lp, i, GLP_FX, bi, bi);
    for (int j = 1; j <= problem.n; ++j) {
      const long double a =
          problem.A[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
      if (a == 0) continue;
      ia.push_back(i);
      ja.push_back(j);
      ar.push_back(static_cast<double>(a));
    }
  }
  for (int j = 1; j <= problem.n; ++j) {
    glp_set_col_bnds(lp, j, GLP_LO, 0.0, 0.0);
    glp_set_obj_coef(lp, j, static_cast<double>(problem.c[static_cast<std::size_t>(j - 1)]));
  }
  glp_load_matrix(lp, static_cast<int>(ia.size()) - 1, ia.data(), ja.data(), ar.data());
  return lp;
}

TReference SolveWithGlpkSimplex(const TProblemData& problem) {
  TGlpkProblem lp(BuildGlpkProblem(problem));
  const glp_smcp parm = Parameters();
  glp_scale_prob(lp.get(), GLP_SF_AUTO);
  const int rc = glp_simplex(lp.get(), &parm);
  return Verdict(lp.get(), rc);
}

TReference SolveWithGlpkExact(const TProblemData& problem) {
  TGlpkProblem lp(BuildGlpkProblem(problem));
  const glp_smcp parm = Parameters();
  glp_scale_prob(lp.get(), GLP_SF_AUTO);
  // The simplex runs as an argument, so it has finished before Verdict reads the status.
  const TReference rounded = Verdict(lp.get(), glp_simplex(lp.get(), &parm));
  // The exact solver refuses a problem without rows or columns; the rounded verdict stands
  // there (nothing to round).
  if (problem.m == 0 || problem.n == 0) return rounded;
  return Verdict(lp.get(), glp_exact(lp.get(), &parm));
}
