Minimize
 z: - x - y + 10
Subject To
 r: 2 <= x + 2 y <= 6
Bounds
 x <= 3
End
