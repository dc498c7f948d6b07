\ the classic product mix
Maximize
 profit: 3 x + 5 y + 4
Subject To
 plant1: x <= 4
 plant2: 2 y <= 12
 plant3: 3 x + 2 y <= 18
End
