Minimize
 z: x + 2 y + 3 w
Subject To
 c1: x + y + w >= 10
Bounds
 x = 3
 1 <= y <= 4
 w >= 2
 w <= 20
End
