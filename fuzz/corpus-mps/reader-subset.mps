* a comment
NAME          TESTLP
OBJSENSE MAX
ROWS
 N  COST
 L  LIM1
 G  LIM2
 E  MYEQN
 N  SPARE
 E  EQ2
COLUMNS
    XONE      COST         1.0   LIM1         1.0
    XONE      LIM2         1.0
    YTWO      COST         4.0   LIM1         1.0
    YTWO      MYEQN       -1.0   SPARE 2
    ZTHREE    COST         9.0   LIM2         1.0
    ZTHREE    MYEQN        1.0   EQ2 1
RHS
    RHS       LIM1         4.0   LIM2         1.0
    MYEQN 7 COST 2.5
    RHS EQ2 3
RANGES
    RNG       LIM1         2.5   LIM2         3
    RNG       MYEQN       -2     EQ2 4
BOUNDS
 UP BND       XONE         4.0
 LO BND       YTWO        -1.0
 UP BND       YTWO         1.0
 MI BND       ZTHREE
 UP BND       ZTHREE       8
 FR XONE
 UP XONE -3
ENDATA
