\ A row whose surplus is basic: its dual is exactly 0 (the float run's is 1E-19).
Minimize
 obj: - 4.25 x1 - 5 x2 + 2.6
Subject To
 c1: + 0.25 x1 + 5 x2 <= 4.25
 c2: - 2 x1 + 3 x2 >= 0.75
 c3: -1.4 <= - 3 x1 <= 2.25
Bounds
 -inf <= x2 <= 1.25
End
