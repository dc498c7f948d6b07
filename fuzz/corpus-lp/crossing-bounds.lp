Minimize
 z: x
Subject To
 c1: x >= 0
Bounds
 3 <= x <= 1
End
