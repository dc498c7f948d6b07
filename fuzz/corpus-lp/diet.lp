Minimize
 cost: 2 x + 3 y
Subject To
 a: x + y >= 4
 b: x + 3 y >= 6
End
