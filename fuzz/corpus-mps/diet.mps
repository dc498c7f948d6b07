NAME DIET
ROWS
 N cost
 G a
 G b
COLUMNS
 x cost 2 a 1
 x b 1
 y cost 3 a 1
 y b 3
RHS
 RHS a 4 b 6
ENDATA
