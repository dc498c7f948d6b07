Minimize
 z: x
Subject To
 c1: x + y = 3
 c2: x - y >= -5
Bounds
 x free
 -inf <= y <= 2
End
