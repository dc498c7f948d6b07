Maximize
 profit: 2 a - b + 0.5 c + d + e + 7
Subject To
 cap: a + b + c <= 10
 need: a - d >= -2.5
 bal: b + e = 1
 band: 1 <= c + d <= 4
Bounds
 1 <= a <= 6
 b free
 -inf <= c <= 3
 d = 2
End
