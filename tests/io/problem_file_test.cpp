#include "io/problem_file.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfenv>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/text_file.h"
#include "tests/support/child_process.h"
#include "tests/support/test_support.h"

namespace {

const char* const Malformed = "Ungültige numerische Eingabe";

// The same value with the same sign: tells 0 from -0.
bool SameReal(long double actual, long double expected) {
  return actual == expected && std::signbit(actual) == std::signbit(expected);
}

// A problem as expected after reading; every entry not listed must be zero (+0).
struct TExpected {
  int m = 0;
  int n = 0;
  std::vector<std::vector<long double>> A;
  std::vector<long double> b;
  std::vector<long double> c;
};

struct TRead {
  TCount m = 0;
  TCount n = 0;
  TMatrix A;
  TRowVector b;
  TColVector c;
};

void ExpectProblem(const TRead& got, const TExpected& want) {
  EXPECT_EQ(got.m, want.m);
  EXPECT_EQ(got.n, want.n);
  for (int i = 1; i <= MaxRows; ++i) {
    for (int j = 1; j <= MaxCols; ++j) {
      const bool listed = i <= static_cast<int>(want.A.size()) &&
                          j <= static_cast<int>(want.A[static_cast<std::size_t>(i - 1)].size());
      const long double e =
          listed ? want.A[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)] : 0.0L;
      EXPECT_TRUE(SameReal(got.A(i, j), e)) << "A(" << i << "," << j << ") = " << got.A(i, j);
    }
    const long double e =
        i <= static_cast<int>(want.b.size()) ? want.b[static_cast<std::size_t>(i - 1)] : 0.0L;
    EXPECT_TRUE(SameReal(got.b(i), e)) << "b(" << i << ") = " << got.b(i);
  }
  for (int j = 1; j <= MaxCols; ++j) {
    const long double e =
        j <= static_cast<int>(want.c.size()) ? want.c[static_cast<std::size_t>(j - 1)] : 0.0L;
    EXPECT_TRUE(SameReal(got.c(j), e)) << "c(" << j << ") = " << got.c(j);
  }
}

void Read(const std::string& path, TRead& into) {
  ReadProblemFile(path, into.m, into.n, into.A, into.b, into.c);
}

// The example problem: x1 + 2 x2 = 4, x2 + x3 = 3, minimise x1 + x2 + x3.
const TExpected Example{2, 3, {{1, 2, 0}, {0, 1, 1}}, {4, 3}, {1, 1, 1}};

}  // namespace

TEST(ReadProblemFileTest, ReadsLayoutsAsTheFormatSays) {
  struct Row {
    const char* name;
    std::string bytes;
    TExpected want;
  };
  const Row rows[] = {
      {"example", "2 3\n1 2 0 4\n0 1 1 3\n1 1 1\n", Example},
      {"CR LF line ends, no line end after the last cost", "2 3\r\n1 2 0 4\r\n0 1 1 3\r\n1 1 1",
       Example},
      {"words after n and after each b(i)",
       "2 3 rows columns\n1 2 0 4 first row\n0 1 1 3 second\n1 1 1\n", Example},
      {"numbers after n on its line are skipped", "2 3 1 2 0 4\n1 2 0 4\n0 1 1 3\n1 1 1\n",
       Example},
      {"row over two lines, empty lines, costs over two lines",
       "2 3\n1 2\n\n0 4 rest\n\t0 1 1 3\n1\n 1 1\n", Example},
      {"words and lines after the last cost", "2 3\n1 2 0 4\n0 1 1 3\n1 1 1 end 1,5\nx y\n",
       Example},
      // A lone CR ends no line: the rest-of-line after n swallows "9 9 9 9".
      {"lone CR is no line end",
       "2 3\r9 9 9 9\n1 2 0 4\r0 1 1 3\n0 1 1 3\n1 1 1\n",
       {2, 3, {{1, 2, 0}, {0, 1, 1}}, {4, 3}, {1, 1, 1}}},
      {"only the counts", "2 3\n", {2, 3, {}, {}, {}}},
      {"empty file", "", {0, 0, {}, {}, {}}},
      {"Ctrl-Z ends the file",
       "2 3\n1 2 0 4\n0 1\x1a 1 3\n1 1 1\n",
       {2, 3, {{1, 2, 0}, {0, 1}}, {4}, {}}},
      {"hex and signed counts", "$2 +0x3\n1 2 0 4\n0 1 1 3\n1 1 1\n", Example},
      {"negative zero keeps its sign", "1 1\n-0 5\n-0\n", {1, 1, {{-0.0L}}, {5}, {-0.0L}}},
      {"no columns: rows are b(i) alone", "2 0\n7 a\n8\n", {2, 0, {}, {7, 8}, {}}},
      {"no rows: the costs follow the counts", "0 2\n3 4\n", {0, 2, {}, {}, {3, 4}}},
      {"largest counts accepted", "50 50\n", {50, 50, {}, {}, {}}},
      {"all columns, no rows", "0 100\n", {0, 100, {}, {}, {}}},
  };
  TTempDir dir;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    WriteBytes(dir.File("p.txt"), row.bytes);
    TRead got;
    Read(dir.File("p.txt"), got);
    ExpectProblem(got, row.want);
  }
}

TEST(ReadProblemFileTest, RefusesCountsBeyondTheWorkspace) {
  struct Row {
    const char* name;
    const char* bytes;
    const char* counts;
  };
  const Row rows[] = {
      // The malformed row shows that the counts are checked before any row is read.
      {"51 rows", "51 1\n1,5\n", "51 Gleichungen, 1 Variablen"},
      {"101 columns", "0 101\n", "0 Gleichungen, 101 Variablen"},
      {"101 together", "50 51\n", "50 Gleichungen, 51 Variablen"},
      {"negative rows", "-1 3\n", "-1 Gleichungen, 3 Variablen"},
      {"negative columns", "2 -3\n", "2 Gleichungen, -3 Variablen"},
      {"hex FFFFFFFF is -1", "2 $FFFFFFFF\n", "2 Gleichungen, -1 Variablen"},
      {"300 is not taken modulo 256", "300 2\n", "300 Gleichungen, 2 Variablen"},
      {"32-bit extremes", "-2147483648 2147483647\n",
       "-2147483648 Gleichungen, 2147483647 Variablen"},
  };
  TTempDir dir;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    WriteBytes(dir.File("p.txt"), row.bytes);
    TRead got;
    EXPECT_THROW_MSG(Read(dir.File("p.txt"), got), ECapacityError,
                     std::string("Ungültige Problemgröße: erlaubt sind höchstens 50 Gleichungen "
                                 "und 100 Variablen, zusammen höchstens 100 (gelesen: ") +
                         row.counts + ")");
    EXPECT_EQ(got.m, 0);
    EXPECT_EQ(got.n, 0);
  }
}

// The error carries where the token stands (line, column of its first byte) and the token as
// read; its code and message stay those of any malformed number.
TEST(ReadProblemFileTest, MalformedNumberEndsTheReadAndClosesTheFile) {
  struct Row {
    const char* name;
    std::string bytes;
    long line;
    long column;
    std::string token;
  };
  // Beyond the first 64 KiB read from the file: the place is counted across the refills.
  const std::string farDown = "2 3\n" + std::string(70000, '\n') + "  1 2 0 4\n 0 1 1 3;\n";
  const Row rows[] = {
      {"comma in a coefficient", "2 3\n1,5 2 0 4\n", 2, 1, "1,5"},
      {"exponent without digits", "1 1\n1e 2\n", 2, 1, "1e"},
      {"real overflowing the 80-bit range", "1 1\n1 2\n1e5000\n", 3, 1, "1e5000"},
      {"real as a count", "2.0 3\n", 1, 1, "2.0"},
      {"word in the place of a cost", "1 1\n1 1\nx\n", 3, 1, "x"},
      {"after CR LF line ends and a tab", "1 2\r\n1 2 3\r\n\t4 -y\r\n", 3, 4, "-y"},
      {"long token, malformed at its end", "1 1\n" + std::string(64, '1') + "x 1\n", 2, 1,
       std::string(64, '1') + "x"},
      {"decimal comma after 100 digits", "1 1\n7 " + std::string(100, '2') + ",5\n", 2, 3,
       std::string(100, '2') + ",5"},
      {"bytes that are no text", "1 1\n1 \xfc\xff\n", 2, 3, "\xfc\xff"},
      {"far down the file", farDown, 70003, 8, "3;"},
  };
  TTempDir dir;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    WriteBytes(dir.File("p.txt"), row.bytes);
    const int before = OpenFileCount();
    TRead got;
    EXPECT_IO_ERROR(Read(dir.File("p.txt"), got), IoInvalidNumericInput, Malformed);
    EXPECT_EQ(OpenFileCount(), before) << "the problem file was left open";
    try {
      TRead again;
      Read(dir.File("p.txt"), again);
      ADD_FAILURE() << "read without an error";
    } catch (const EMalformedNumber& error) {
      EXPECT_EQ(error.Line(), row.line);
      EXPECT_EQ(error.Column(), row.column);
      EXPECT_EQ(error.Token(), row.token);
    }
  }
}

// Numbers missing at the end of the file read as 0 without an error; the report tells how many
// of the announced ones the file held, and where it ended.
TEST(ReadProblemFileTest, ReportCountsTheNumbersTheFileHeld) {
  struct Row {
    const char* name;
    const char* bytes;
    int countsRead;
    long announced;
    long read;
    long endLine;
    long endColumn;
  };
  const Row rows[] = {
      {"whole example", "2 3\n1 2 0 4\n0 1 1 3\n1 1 1\n", 2, 11, 11, 4, 6},
      {"remarks after the last cost are not looked at", "1 1\n1 1\n1 Ende\n", 2, 3, 3, 3, 2},
      {"ends inside the second row", "2 3\n1 2 0 4\n0 1\n", 2, 11, 6, 4, 1},
      {"only the counts", "2 3", 2, 11, 0, 1, 4},
      {"ends inside the header", "2", 1, 2, 0, 1, 2},
      {"empty file", "", 0, 0, 0, 1, 1},
      {"Ctrl-Z ends the file", "1 1\n1 1\n\x1a 5\n", 2, 3, 2, 3, 1},
  };
  TTempDir dir;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    WriteBytes(dir.File("p.txt"), row.bytes);
    TRead got;
    TProblemFileReport report;
    ReadProblemFile(dir.File("p.txt"), got.m, got.n, got.A, got.b, got.c, &report);
    EXPECT_EQ(report.countsRead, row.countsRead);
    EXPECT_EQ(report.numbersAnnounced, row.announced);
    EXPECT_EQ(report.numbersRead, row.read);
    EXPECT_EQ(report.endLine, row.endLine);
    EXPECT_EQ(report.endColumn, row.endColumn);
  }
}

TEST(ReadProblemFileTest, OpenFailuresCarryTheirCodes) {
  TTempDir dir;
  WriteBytes(dir.File("plain.txt"), "1 1\n1 1\n1\n");
  ::mkdir(dir.File("folder").c_str(), 0755);
  struct Row {
    const char* name;
    std::string path;
    int code;
    const char* message;
  };
  const Row rows[] = {
      {"missing file", dir.File("missing.txt"), 2, "Datei nicht gefunden"},
      {"missing folder", dir.File("nofolder/p.txt"), 3, "Ungültiger Dateiname"},
      {"path through a file", dir.File("plain.txt/p.txt"), 3, "Ungültiger Dateiname"},
      {"a folder chosen as the file", dir.File("folder"), 5, "Dateizugriff verweigert"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TRead got;
    EXPECT_IO_ERROR(Read(row.path, got), row.code, row.message);
  }
}

TEST(ReadProblemFileTest, UnreadableFileIsAccessDenied) {
  TTempDir dir;
  const std::string readable = dir.File("readable.txt");
  const std::string locked = dir.File("locked.txt");
  WriteBytes(readable, "1 1\n2 3\n4\n");
  WriteBytes(locked, "1 1\n2 3\n4\n");
  ::chmod(readable.c_str(), 0644);
  ::chmod(locked.c_str(), 0000);
  // Root reads every file: the check runs as user "nobody" then. The folder must let it through.
  ::chmod(dir.Path().c_str(), 0711);
  RunInChild([&](std::vector<std::string>& failures) {
    if (!DropPrivileges()) {
      failures.push_back("skip: cannot drop root privileges here, so no file is unreadable");
      return;
    }
    TRead got;
    try {
      Read(readable, got);  // the same user can read a readable file
      Check(failures, got.m == 1 && got.b(1) == 3, "the readable file was read wrongly");
    } catch (const EError& error) {
      failures.push_back(std::string("the readable file failed: ") + error.what());
    }
    Check(failures,
          RaisesIoError([&] { Read(locked, got); }, IoAccessDenied, "Dateizugriff verweigert"));
  });
}

TEST(ReadIntegerTest, ConvertsTokens) {
  struct Row {
    const char* token;
    long value;
  };
  const Row rows[] = {
      {"0", 0},
      {"+2", 2},
      {"-7", -7},
      {"007", 7},
      {"$A", 10},
      {"0x0A", 10},
      {"0X0a", 10},
      {"xA", 10},
      {"Xff", 255},
      {"-$A", -10},
      {"+0x10", 16},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647L - 1},
      {"$7FFFFFFF", 2147483647},
      {"$80000000", -2147483647L - 1},
      {"$FFFFFFFF", -1},
      {"$00000000FFFFFFFF", -1},
      {"00000000000000000000000000000042", 42},
      // Leading zeros of any number: one token however long.
      {"-0000000000000000000000000000000000000000000000000000000000000000000000000042", -42},
      {"$0000000000000000000000000000000000000000FFFFFFFF", -1},
  };
  TTempDir dir;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.token);
    WriteBytes(dir.File("t.txt"), std::string(" \t") + row.token + "\n");
    TTextFileReader file(dir.File("t.txt"));
    EXPECT_EQ(ReadInteger(file), row.value);
    EXPECT_EQ(file.Peek(), '\n') << "the separator after the token must stay unread";
  }
}

TEST(ReadIntegerTest, RefusesMalformedTokens) {
  const char* const tokens[] = {"2147483648", "-2147483649", "$100000000", "99999999999999999999",
                                "$",          "0x",          "-x",         "+",
                                "-",          "++1",         "1a",         "0x1g",
                                "1.0",        "1e3",         "0b1",        "$-1",
                                "1-",         "\xB9"};
  TTempDir dir;
  std::vector<std::string> all(std::begin(tokens), std::end(tokens));
  // Long ones, taken whole: no part of them reads as a number of its own.
  all.insert(all.end(),
             {std::string(40, '0') + "1a", std::string(33, '1'), "1" + std::string(40, '0')});
  for (const std::string& token : all) {
    SCOPED_TRACE(token);
    WriteBytes(dir.File("t.txt"), token + " 5");
    TTextFileReader file(dir.File("t.txt"));
    EXPECT_THROW_MSG(ReadInteger(file), EInOutError, Malformed);
  }
}

TEST(ReadRealTest, ConvertsTokensCorrectlyRounded) {
  struct Row {
    const char* token;
    long double value;
  };
  const Row rows[] = {
      {"1e3", 1000},
      {"2.5E-1", 0.25L},
      {".5", 0.5L},
      {"5.", 5},
      {"+5", 5},
      {"-1.5e+2", -150},
      {".", 0},
      {"+.", 0},
      {"-.", -0.0L},
      {"e3", 0},
      {"-E3", -0.0L},
      {"-0", -0.0L},
      {"-0.000e7", -0.0L},
      {"0e99999999999999999999", 0},
      // Through a double, 0.1 and 1/3 would lose their last 11 bits.
      {"0.1", 0.1L},
      {"0.3333333333333333333333333333333333", 0.3333333333333333333333333333333333L},
      // Halfway between two 80-bit neighbours: ties go to the even one.
      {"18446744073709551617", 18446744073709551616.0L},
      {"18446744073709551619", 18446744073709551620.0L},
      {"1.18973149535723176502e+4932", LDBL_MAX},
      {"3.64519953188247460253e-4951", LDBL_TRUE_MIN},
      {"1e-5000", 0},
      {"-1e-5000", -0.0L},
      {"1e-99999999999999999999", 0},
  };
  TTempDir dir;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.token);
    WriteBytes(dir.File("t.txt"), std::string("\r\n") + row.token + "\r\n");
    TTextFileReader file(dir.File("t.txt"));
    const long double got = ReadReal(file);
    EXPECT_TRUE(SameReal(got, row.value)) << got;
    EXPECT_EQ(file.Peek(), '\r') << "the separator after the token must stay unread";
  }
}

// Tokens of up to 19 digits with a power of ten up to 10^27 either way are converted by one
// exact-operand multiplication or division; beyond that by the C library. Both must give the
// correctly rounded value, so both must agree with strtold_l to the bit, at the edges of the
// fast range (19 and 20 digits, 10^27 and 10^28, leading zeros, trailing zeros) as inside it.
TEST(ReadRealTest, AgreesWithTheCLibraryInsideAndBeyondTheExactRange) {
  std::mt19937_64 gen(20261217);
  std::vector<std::string> tokens = {
      "9999999999999999999", "99999999999999999999", "1e27", "1e28", "1e-27", "1e-28",
      "0.000000000000000000000000001", "12345678901234567890e-20", "1.06", "-0.0000123",
      "18446744073709551615", "9223372036854775809e-27", "4.9000000000000000000", "7e+27",
      // Longer than any fixed token size: rounded once from all
      // digits, the last ones deciding a tie.
      "18446744073709551617" + std::string(100, '0'),
      "1844674407370955161" + std::string(100, '0') + "1e-100",
      "1844674407370955162" + std::string(100, '0') + "e-100", std::string(70, '1'),
      "0." + std::string(4950, '0') + "1234567", std::string(4932, '9') + ".5",
      "1" + std::string(300, '0') + "e-300", "0." + std::string(100, '0') + "1e4934"};
  for (int k = 0; k < 300; ++k) {
    // 20 to 400 digits around the point, with an exponent that keeps the value in range.
    std::string digits;
    for (std::size_t d = 20 + gen() % 381; d > 0; --d)
      digits.push_back(static_cast<char>('0' + gen() % 10));
    const std::size_t point = gen() % (digits.size() + 1);
    tokens.push_back(digits.substr(0, point) + "." + digits.substr(point) + "e" +
                     std::to_string(static_cast<int>(gen() % 9001) - 4500));
  }
  for (int k = 0; k < 3000; ++k) {
    std::string digits = std::to_string(gen() % 10000000000000000000ULL);
    digits.resize(1 + gen() % digits.size());
    const std::size_t point = gen() % (digits.size() + 1);
    std::string token = (gen() % 2 == 0 ? "-" : "") + digits.substr(0, point) + "." +
                        digits.substr(point) + "e" +
                        std::to_string(static_cast<int>(gen() % 61) - 30);
    tokens.push_back(token);
  }
  TTempDir dir;
  std::string text;
  for (const std::string& token : tokens) text += token + "\n";
  WriteBytes(dir.File("t.txt"), text);
  TTextFileReader file(dir.File("t.txt"));
  for (const std::string& token : tokens) {
    const long double want = std::strtold(token.c_str(), nullptr);
    const long double got = ReadReal(file);
    ASSERT_TRUE(SameReal(got, want)) << token << ": " << got << " instead of " << want;
  }
}

TEST(ReadRealTest, RefusesMalformedTokens) {
  const char* const tokens[] = {
      "1e",        "1E+", "1e-x", "1,5",   "1.2.3", "..",     "+",       "-",
      "--1",       "+-1", "1x",   "E",     "e+",    "1e5000", "-1e5000", "1e99999999999999999999",
      "1.19e4932", "nan", "inf",  "0x1p3", "1e3.5", "5\xA0",  "1d3"};
  std::vector<std::string> all(std::begin(tokens), std::end(tokens));
  // Long ones, taken whole: the fault may stand anywhere in them, and a long mantissa does not
  // bring a value beyond the 80-bit range back into it.
  all.insert(all.end(), {std::string(64, '1') + ",5", std::string(300, '9') + "e4700",
                         "0." + std::string(100, '0') + "1e5035", std::string(70, '1') + "e",
                         std::string(5000, '1') + ".1.1"});
  TTempDir dir;
  for (const std::string& token : all) {
    SCOPED_TRACE(token.substr(0, 80));
    WriteBytes(dir.File("t.txt"), token + " 5");
    TTextFileReader file(dir.File("t.txt"));
    EXPECT_THROW_MSG(ReadReal(file), EInOutError, Malformed);
  }
}

TEST(ReadRealTest, ConversionLeavesTheFloatingPointFlagsAsFound) {
  TTempDir dir;
  WriteBytes(dir.File("t.txt"), "0.1 1e-5000 1e5000 0.3 4");
  TTextFileReader file(dir.File("t.txt"));
  std::feclearexcept(FE_ALL_EXCEPT);
  EXPECT_EQ(ReadReal(file), 0.1L);
  EXPECT_EQ(ReadReal(file), 0);
  EXPECT_THROW(ReadReal(file), EInOutError);
  EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
  // A raised inexact flag stays raised.
  std::feraiseexcept(FE_INEXACT);
  EXPECT_EQ(ReadReal(file), 0.3L);
  EXPECT_EQ(ReadReal(file), 4);
  EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), FE_INEXACT);
  std::feclearexcept(FE_ALL_EXCEPT);
}

TEST(ReadPrimitivesTest, TokensSeparatorsAndLineEnds) {
  TTempDir dir;
  const std::string seventy(70, '1');
  // 70 digits are one token, and so are 33 integer characters.
  WriteBytes(dir.File("t.txt"), seventy + "\n" + std::string(32, '0') + "7\x01" + "8\x7f" +
                                    " 9 rest\r\nnext\r\n\n\r" + "5\x1a" + "6\n");
  TTextFileReader file(dir.File("t.txt"));
  EXPECT_EQ(ReadReal(file), std::strtold(seventy.c_str(), nullptr));
  EXPECT_EQ(ReadInteger(file), 7);  // byte 1 is a separator
  // Byte 127 is a token character, so "8\x7f" is one malformed token.
  EXPECT_THROW_MSG(ReadInteger(file), EInOutError, Malformed);
  EXPECT_EQ(ReadInteger(file), 9);
  SkipLine(file);  // rest of the "9 rest" line, CR LF included
  EXPECT_EQ(file.Peek(), 'n');
  SkipLine(file);
  SkipLine(file);  // an empty line
  EXPECT_EQ(file.Peek(), '\r');
  EXPECT_EQ(ReadReal(file), 5);
  // Ctrl-Z: the end of the file, never consumed, for every primitive.
  EXPECT_EQ(ReadReal(file), 0);
  EXPECT_EQ(ReadInteger(file), 0);
  SkipLine(file);
  EXPECT_EQ(file.Peek(), TTextFileReader::EndOfFile);
  file.Close();
}

// The file is read 64 KiB at a time: a token that crosses the end of a buffer, or spans
// several, is still one token, and the place of the next one is counted on.
TEST(ReadRealTest, TokensAcrossBuffersAreWhole) {
  TTempDir dir;
  const std::string crossing = "12345678901234567891";
  const std::string spanning = "1." + std::string(150000, '0') + "1e-3";
  WriteBytes(dir.File("t.txt"), std::string(65530, ' ') + crossing + "\n" + spanning + " 7\n");
  TTextFileReader file(dir.File("t.txt"));
  EXPECT_TRUE(SameReal(ReadReal(file), std::strtold(crossing.c_str(), nullptr)));
  EXPECT_TRUE(SameReal(ReadReal(file), 0.001L));
  EXPECT_EQ(file.Line(), 2);
  EXPECT_EQ(file.Column(), static_cast<long>(spanning.size()) + 1);
  EXPECT_EQ(ReadReal(file), 7);
}

// Separators are skipped a buffer at a time: line ends on both sides of a buffer's end are
// counted, and the next token's place is where the byte-by-byte reading puts it.
TEST(ReadRealTest, SeparatorsAcrossBuffersKeepTheLineCount) {
  TTempDir dir;
  // Line ends at the last byte of the first 64 KiB buffer, the one before it and in the next.
  WriteBytes(dir.File("t.txt"), "1" + std::string(65533, ' ') + "\n\n \n  x2\n");
  TTextFileReader file(dir.File("t.txt"));
  EXPECT_EQ(ReadReal(file), 1);
  try {
    ReadReal(file);
    ADD_FAILURE() << "x2 is not a number";
  } catch (const EMalformedNumber& error) {
    EXPECT_EQ(error.Line(), 4);
    EXPECT_EQ(error.Column(), 3);
    EXPECT_EQ(error.Token(), "x2");
  }
}

TEST(ReadRealTest, IgnoresTheProcessLocale) {
  const char* const commaLocales[] = {"de_DE.UTF-8", "de_DE.utf8",  "de_DE",
                                      "fr_FR.UTF-8", "de_AT.UTF-8", "ru_RU.UTF-8"};
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  const char* found = nullptr;
  for (const char* name : commaLocales) {
    if (std::setlocale(LC_NUMERIC, name) != nullptr &&
        std::string(std::localeconv()->decimal_point) == ",") {
      found = name;
      break;
    }
  }
  if (found == nullptr) {
    std::setlocale(LC_NUMERIC, saved.c_str());
    GTEST_SKIP() << "no locale with a decimal comma is installed";
  }
  TTempDir dir;
  WriteBytes(dir.File("t.txt"), "2.5 1,5");
  TTextFileReader file(dir.File("t.txt"));
  const long double point = ReadReal(file);
  bool commaRefused = false;
  try {
    ReadReal(file);
  } catch (const EInOutError&) {
    commaRefused = true;
  }
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ(point, 2.5L) << "under " << found;
  EXPECT_TRUE(commaRefused) << "under " << found;
}
