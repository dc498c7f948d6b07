* Source: written by glpsol (GLPK 5.0) with --wfreemps / --wmps from a 2 x 3 LP of our own.
* Problem:
* Class:      LP
* Rows:       2
* Columns:    3
* Non-zeros:  4
* Format:     Fixed MPS
*
NAME
ROWS
 N  R0000000
 L  r0
 L  r1
COLUMNS
    x         R0000000             3   r0                   1
    x         r1                   1
    y         R0000000             2   r0                   1
    y         r1                   3
    z         r0                   0   $ empty column
RHS
    RHS1      r0                   4   r1                   6
BOUNDS
 UP BND1      x                    3
ENDATA
