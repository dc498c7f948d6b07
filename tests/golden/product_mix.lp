Maximize
 gewinn: 3 x + 5 y + 4
Subject To
 m1: x <= 4
 m2: 2 y <= 12
 m3: 3 x + 2 y <= 18
Bounds
 y >= 1
End
