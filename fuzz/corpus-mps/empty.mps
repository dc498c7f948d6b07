NAME EMPTY
ROWS
 N z
 L c1
 G c2
COLUMNS
 x z 1 c1 1
 x c2 1
 y z 1 c1 1
 y c2 1
RHS
 RHS c1 1 c2 3
ENDATA
