Minimize
 z: x + y
Subject To
 c1: x + y <= 1
 c2: x + y >= 3
End
