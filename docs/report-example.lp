\ The example of the README's report: two products on two machines.
Maximize
 profit: 3 x + 2 y
Subject To
 stock: x + y <= 4
 hours: x + 3 y <= 6
End
