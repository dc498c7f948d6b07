\ Slips that are refused: a decimal comma, a variable on the right, glued exponents.
Maximize
 z: 2,5 x + 3y
Subject To
 c1: x + y >= 2 ,5
 c2: 2e1x + y <= 4;
 c3: x + - y <= 7 -
 4
End
