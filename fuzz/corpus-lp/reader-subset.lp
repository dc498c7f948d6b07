\ comment line
MAXIMIZE obj: 2x + 3.5 y - 0.25e1 z + 1.5 \ constant at the end
  + w
ST
 c1: x + y <= 4
 -x - 2 y
   >= -8.5
 c3: 3 x - 2 z => - 1
 c4: 1 =< y + w =< 5.5
 c5: - z >= -7
 c6: x - 1e-2 y = 0
bounds
 y >= -inf
 y <= 10
 0 <= z <= +infinity
 w free
 x >= 1
 x <= 2
 v = 4
END
ignored: x y z
