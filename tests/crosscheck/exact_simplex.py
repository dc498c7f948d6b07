#!/usr/bin/env python3
"""An outcome computed apart from the tool: a two-phase simplex in rational arithmetic
(Python's Fraction) with the smallest-index rule, from the artificial basis, so it cannot
cycle and rounds nothing. For settling a verdict by hand, not run by the tests:

    python3 tests/crosscheck/exact_simplex.py FILE...

prints per file: optimal Z, infeasible (with phase 1's residue) or unbounded. It reads the
problem files the cross-check writes (line 1: m n remark; m rows A(i,1..n) b(i), each on its
line without remarks after b(i); then the n costs)."""
import sys
from fractions import Fraction as F

def read(path):
    toks = open(path, encoding='latin-1').read().split('\n')
    m, n = map(int, toks[0].split()[:2])
    rest = ' '.join(toks[1:]).split()
    vals = [F(t) for t in rest]
    vals += [F(0)] * (m*(n+1) + n - len(vals))
    A = []; b = []; k = 0
    for i in range(m):
        A.append(vals[k:k+n]); b.append(vals[k+n]); k += n+1
    c = vals[k:k+n]
    return m, n, c, A, b

def simplex(T, basis, cost, ncols):
    # T: rows [coeffs..., rhs]; cost: list len ncols; minimise; Bland.
    m = len(T)
    while True:
        # reduced costs
        red = list(cost)
        z = F(0)
        for i in range(m):
            cb = cost[basis[i]]
            if cb:
                row = T[i]
                for j in range(ncols):
                    if row[j]: red[j] -= cb*row[j]
        q = next((j for j in range(ncols) if red[j] < 0), None)
        if q is None: return 'optimal'
        best = None
        for i in range(m):
            if T[i][q] > 0:
                r = T[i][-1] / T[i][q]
                if best is None or r < best[0] or (r == best[0] and basis[i] < basis[best[1]]):
                    best = (r, i)
        if best is None: return 'unbounded'
        p = best[1]
        piv = T[p][q]
        T[p] = [v / piv for v in T[p]]
        for i in range(m):
            if i != p and T[i][q]:
                f = T[i][q]
                T[i] = [a - f*bb for a, bb in zip(T[i], T[p])]
        basis[p] = q

def solve(path):
    m, n, c, A, b = read(path)
    T = []
    for i in range(m):
        row = list(A[i]); rhs = b[i]
        if rhs < 0: row = [-v for v in row]; rhs = -rhs
        T.append(row + [F(1) if k == i else F(0) for k in range(m)] + [rhs])
    basis = [n+i for i in range(m)]
    cost1 = [F(0)]*n + [F(1)]*m
    simplex(T, basis, cost1, n+m)
    z1 = sum(T[i][-1] for i in range(m) if basis[i] >= n)
    if z1 > 0: return 'infeasible', z1
    # drive out artificials
    keep = []
    for i in range(m):
        if basis[i] >= n:
            q = next((j for j in range(n) if T[i][j] != 0), None)
            if q is None: continue  # redundant row
            piv = T[i][q]; T[i] = [v/piv for v in T[i]]
            for k in range(m):
                if k != i and T[k][q]:
                    f = T[k][q]; T[k] = [a-f*bb for a, bb in zip(T[k], T[i])]
            basis[i] = q
        keep.append(i)
    T2 = [T[i][:n] + [T[i][-1]] for i in keep]; B2 = [basis[i] for i in keep]
    st = simplex(T2, B2, list(c), n)
    if st == 'unbounded': return 'unbounded', None
    return 'optimal', sum(c[B2[i]]*T2[i][-1] for i in range(len(B2)))

if __name__ == '__main__':
    for p in sys.argv[1:]:
        r = solve(p)
        print(p, r[0], (str(r[1]) if r[1] is not None else ''), (float(r[1]) if r[1] is not None else ''))
