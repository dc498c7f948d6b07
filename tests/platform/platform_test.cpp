#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <new>
#include <stdexcept>

#include "platform/checked_array.h"
#include "platform/errors.h"
#include "platform/fp_check.h"
#include "platform/text_file.h"
#include "platform/zeroed_storage.h"
#include "solver/workspace.h"
#include "tests/support/test_support.h"

TEST(ErrorsTest, MessagesOfTheIoCodes) {
  struct Row {
    int code;
    const char* message;
  };
  const Row rows[] = {{2, "Datei nicht gefunden"},
                      {3, "Ungültiger Dateiname"},
                      {4, "Zu viele geöffnete Dateien"},
                      {5, "Dateizugriff verweigert"},
                      {106, "Ungültige numerische Eingabe"},
                      {28, "E/A-Fehler 28"},
                      {101, "E/A-Fehler 101"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.code);
    EXPECT_STREQ(EInOutError(row.code).what(), row.message);
    EXPECT_EQ(EInOutError(row.code).Code(), row.code);
  }
}

// The reasons of a failed write beyond the error box: never a bare number for the usual causes.
TEST(ErrorsTest, WriteFailureReasons) {
  struct Row {
    int err;
    const char* reason;
  };
  const Row rows[] = {{EACCES, "Dateizugriff verweigert"}, {EPERM, "Dateizugriff verweigert"},
                      {EROFS, "Dateisystem nur lesbar"},   {ENOENT, "Ordner nicht gefunden"},
                      {ENOSPC, "Datenträger voll"},        {EDQUOT, "Speicherkontingent erschöpft"},
                      {EISDIR, "ist ein Ordner"},          {EXDEV, "E/A-Fehler 18"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.err);
    EXPECT_EQ(WriteFailureReason(row.err), row.reason);
  }
}

TEST(ErrorsTest, MessagesOfTheOtherErrors) {
  EXPECT_STREQ(ERangeError().what(), "Fehler bei Bereichsprüfung");
  EXPECT_STREQ(EInvalidOp().what(), "Ungültige Gleitkommaoperation");
  EXPECT_STREQ(EZeroDivide().what(), "Gleitkommadivision durch Null");
  EXPECT_STREQ(EOverflow().what(), "Gleitkommaüberlauf");
  EXPECT_STREQ(EIterationLimit().what(), "Abbruch: mehr als 20000 Iterationen in einer Phase");
  EXPECT_STREQ(ENumericallyUnstable().what(),
               "Numerisch instabil: die berechnete Lösung erfüllt die Nebenbedingungen nicht");
  EXPECT_EQ(ErrorBoxText(ENumericallyUnstable().Message()),
            "Numerisch instabil: die berechnete Lösung erfüllt die Nebenbedingungen nicht.");
  EXPECT_STREQ(ECapacityError(51, 3).what(),
               "Ungültige Problemgröße: erlaubt sind höchstens 50 Gleichungen und 100 "
               "Variablen, zusammen höchstens 100 (gelesen: 51 Gleichungen, 3 Variablen)");
}

TEST(ErrorsTest, SystemErrorsMapOntoTheCodes) {
  TTempDir dir;
  WriteBytes(dir.File("plain"), "x");
  struct Row {
    const char* name;
    int err;
    std::string path;
    int code;
    const char* message;
  };
  const Row rows[] = {
      {"missing file in existing folder", ENOENT, dir.File("nothing.txt"), 2,
       "Datei nicht gefunden"},
      {"missing folder", ENOENT, dir.File("nofolder/nothing.txt"), 3, "Ungültiger Dateiname"},
      {"path through a file", ENOTDIR, dir.File("plain/x.txt"), 3, "Ungültiger Dateiname"},
      {"too many open files", EMFILE, dir.File("a"), 4, "Zu viele geöffnete Dateien"},
      {"access denied", EACCES, dir.File("a"), 5, "Dateizugriff verweigert"},
      {"a folder", EISDIR, dir.Path(), 5, "Dateizugriff verweigert"},
      {"disk full", ENOSPC, dir.File("a"), ENOSPC, "E/A-Fehler 28"},
      // EIO has the number 5 but is no access problem.
      {"hardware error", EIO, dir.File("a"), EIO, "E/A-Fehler 5"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_IO_ERROR(RaiseIoError(row.err, row.path), row.code, row.message);
  }
}

// The kinds for report readers follow the error's type (and an I/O error's code), never its
// text: EIO has the number of "access denied" and is of kind "io".
TEST(ErrorsTest, KindsFollowTheErrorType) {
  TTempDir dir;
  struct Row {
    std::function<void()> raise;
    const char* kind;
  };
  const Row rows[] = {
      {[&] { RaiseIoError(ENOENT, dir.File("nothing.txt")); }, "missing_file"},
      {[&] { RaiseIoError(ENOENT, dir.File("nofolder/nothing.txt")); }, "missing_file"},
      {[&] { RaiseIoError(EACCES, dir.File("a")); }, "access_denied"},
      {[&] { RaiseIoError(EIO, dir.File("a")); }, "io"},
      {[&] { RaiseIoError(EMFILE, dir.File("a")); }, "io"},
      {[] { throw EInOutError(IoInvalidNumericInput); }, "format"},
      {[] { throw ECapacityError(51, 3); }, "capacity"},
      {[] { RaiseRangeError(); }, "range_check"},
      {[] { throw EOverflow(); }, "floating_point"},
      {[] { throw EZeroDivide(); }, "floating_point"},
      {[] { throw EInvalidOp(); }, "floating_point"},
      {[] { throw EIterationLimit(); }, "iteration_limit"},
      {[] { throw ENumericallyUnstable(); }, "numerically_unstable"},
      {[] { throw std::bad_alloc(); }, "out_of_memory"},
      {[] { throw std::runtime_error("Datei nicht gefunden"); }, "internal"},
  };
  for (const Row& row : rows) {
    try {
      row.raise();
      ADD_FAILURE() << "nothing raised for " << row.kind;
    } catch (const std::exception& error) {
      EXPECT_STREQ(ErrorKind(error), row.kind) << error.what();
    }
  }
}

TEST(ErrorsTest, ErrorBoxAppendsFullStopAfterLettersAndDigits) {
  EXPECT_EQ(ErrorBoxText("Datei nicht gefunden"), "Datei nicht gefunden.");
  EXPECT_EQ(ErrorBoxText("E/A-Fehler 28"), "E/A-Fehler 28.");
  EXPECT_EQ(ErrorBoxText("Fehler bei Bereichsprüfung"), "Fehler bei Bereichsprüfung.");
  EXPECT_EQ(ErrorBoxText("Schluss!"), "Schluss!");
  EXPECT_EQ(ErrorBoxText("Schluss."), "Schluss.");
  EXPECT_EQ(ErrorBoxText("(gelesen: 1 Gleichungen)"), "(gelesen: 1 Gleichungen)");
  EXPECT_EQ(ErrorBoxText(""), "");
}

TEST(CheckedArrayTest, IndexesFromOneAndRaisesOutsideTheBounds) {
  TArray1<int, 3> v;
  v(1) = 7;
  v(3) = 9;
  EXPECT_EQ(v(1), 7);
  EXPECT_EQ(v(2), 0);
  EXPECT_EQ(v(3), 9);
  EXPECT_THROW_MSG(v(0), ERangeError, "Fehler bei Bereichsprüfung");
  EXPECT_THROW_MSG(v(4), ERangeError, "Fehler bei Bereichsprüfung");

  TArray2<long double, 2, 3> a;
  a(2, 3) = 1.5L;
  EXPECT_EQ(a(2, 3), 1.5L);
  EXPECT_THROW(a(3, 1), ERangeError);
  EXPECT_THROW(a(1, 4), ERangeError);
  EXPECT_THROW(a(0, 1), ERangeError);
}

// A zeroed workspace is the value-initialised one, fresh from the system and again when its
// storage comes back dirty for the next run.
TEST(ZeroedStorageTest, WorkspaceIsAllZeroFreshAndReused) {
  static const TWorkspace zero{};  // static: its padding is zero too
  for (int round = 0; round < 3; ++round) {
    TZeroedPtr<TWorkspace> ws = MakeZeroed<TWorkspace>();
    TZeroedPtr<TInverse> other = MakeZeroed<TInverse>();
    EXPECT_EQ(std::memcmp(ws.get(), &zero, sizeof zero), 0) << "round " << round;
    EXPECT_EQ(ws->A(50, 100), 0.0L);
    EXPECT_EQ((*other)(50, 50), 0.0L);
    ws->m = 7;
    ws->A(50, 100) = -1.5L;
    ws->basisList(100) = 9;
    ws->trace.cycling = true;
    (*other)(50, 50) = 3;
  }
}

TEST(FpCheckTest, RaisesTheFirstFaultAndLetsUnderflowPass) {
  volatile long double big = LDBL_MAX;
  volatile long double zero = 0.0L;
  volatile long double tiny = LDBL_MIN;

  ClearFpFlags();
  volatile long double r = tiny * tiny;  // underflow and inexact pass
  (void)r;
  EXPECT_NO_THROW(CheckFp());

  ClearFpFlags();
  r = big * 2.0L;
  EXPECT_THROW_MSG(CheckFp(), EOverflow, "Gleitkommaüberlauf");

  ClearFpFlags();
  r = 1.0L / zero;
  EXPECT_THROW_MSG(CheckFp(), EZeroDivide, "Gleitkommadivision durch Null");

  ClearFpFlags();
  r = zero / zero;
  EXPECT_THROW_MSG(CheckFp(), EInvalidOp, "Ungültige Gleitkommaoperation");

  // An overflow followed by inf - inf is reported as the overflow it started with.
  ClearFpFlags();
  r = big * 2.0L;
  r = r - r;
  EXPECT_THROW(CheckFp(), EOverflow);
  EXPECT_NO_THROW(CheckFp());  // raising clears the flags
}

// FMax and FMin give what std::fmax and std::fmin give, to the sign of a zero and for NaN
// operands, on every pair from a table of edge values.
TEST(FpCheckTest, MaxAndMinAreTheLibrarys) {
  const long double nan = std::numeric_limits<long double>::quiet_NaN();
  const long double inf = std::numeric_limits<long double>::infinity();
  const long double values[] = {0.0L,      -0.0L,    1.0L, -1.0L, 2.5L, LDBL_TRUE_MIN,
                                -LDBL_MAX, LDBL_MAX, inf,  -inf,  nan,  -nan};
  const auto same = [](long double a, long double b) {
    return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
  };
  for (const long double a : values) {
    for (const long double b : values) {
      SCOPED_TRACE(testing::Message() << a << ", " << b);
      // Of +0 and -0, IEEE 754 leaves open which one fmax and fmin give, and the library's
      // answer differs between a call into libm and a value the compiler folds: there the
      // values must agree, and FMax's and FMin's own choice is pinned below.
      const bool zeros = a == 0 && b == 0;
      EXPECT_TRUE(same(FMax(a, b), std::fmax(a, b)) || (zeros && FMax(a, b) == 0));
      EXPECT_TRUE(same(FMin(a, b), std::fmin(a, b)) || (zeros && FMin(a, b) == 0));
    }
  }
  // Equal operands: FMax gives b, FMin gives a.
  EXPECT_TRUE(std::signbit(FMax(0.0L, -0.0L)));
  EXPECT_FALSE(std::signbit(FMax(-0.0L, 0.0L)));
  EXPECT_FALSE(std::signbit(FMin(0.0L, -0.0L)));
  EXPECT_TRUE(std::signbit(FMin(-0.0L, 0.0L)));
}

// RoundingMode and SetRoundingMode read and set what std::fegetround and std::fesetround do,
// for the x87 unit and SSE alike.
TEST(FpCheckTest, RoundingModeIsTheLibrarys) {
  const int saved = std::fegetround();
  for (const int mode : {FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO, FE_TONEAREST}) {
    SCOPED_TRACE(mode);
    SetRoundingMode(mode);
    EXPECT_EQ(std::fegetround(), mode);
    EXPECT_EQ(RoundingMode(), mode);
    // SSE rounds 1/3 with the mode too: downward and toward zero below the nearest float,
    // which lies above 1/3.
    volatile float one = 1;
    volatile float three = 3;
    const float third = one / three;
    std::fesetround(FE_TONEAREST);
    const float nearest = one / three;
    EXPECT_EQ(third < nearest, mode == FE_DOWNWARD || mode == FE_TOWARDZERO);
    std::fesetround(mode);
    EXPECT_EQ(RoundingMode(), mode);
  }
  std::fesetround(saved);
}

TEST(TextFileWriterTest, WritesCrLfLinesInWindows1252) {
  TTempDir dir;
  const std::string path = dir.File("log.out");
  {
    TTextFileWriter log(path);
    log.Write("Zeilen:  ");
    log.WriteLine("2");
    log.WriteLine();
    log.WriteLine("Lösung € x");
    log.WriteLine("漢");
    log.Close();
  }
  EXPECT_EQ(ReadBytes(path), "Zeilen:  2\r\n\r\nL\xF6sung \x80 x\r\n?\r\n");
}

TEST(TextFileWriterTest, ReplacesAnExistingFileAndKeepsWhatWasWrittenOnUnwinding) {
  TTempDir dir;
  const std::string path = dir.File("log.out");
  WriteBytes(path, "old content that is longer");
  try {
    TTextFileWriter log(path);
    log.WriteLine("first");
    throw ERangeError();
  } catch (const ERangeError&) {
  }
  EXPECT_EQ(ReadBytes(path), "first\r\n");
}

TEST(TextFileWriterTest, CreateFailuresRaiseTheirCodes) {
  TTempDir dir;
  EXPECT_THROW_MSG(TTextFileWriter(dir.File("no/such/log.out")), EInOutError,
                   "Ungültiger Dateiname");
  EXPECT_THROW_MSG(TTextFileWriter{dir.Path()}, EInOutError, "Dateizugriff verweigert");
  if (::geteuid() != 0) {
    ::chmod(dir.Path().c_str(), 0555);
    EXPECT_THROW_MSG(TTextFileWriter(dir.File("log.out")), EInOutError, "Dateizugriff verweigert");
  }
}

// A failed system call's error names its file and keeps the system's number, for messages that
// say which file could not be written and why.
TEST(TextFileWriterTest, FailuresCarryTheirPathAndSystemCode) {
  TTempDir dir;
  const std::string missing = dir.File("no/such/log.out");
  try {
    TTextFileWriter log(missing);
    ADD_FAILURE() << "created";
  } catch (const EInOutError& error) {
    EXPECT_EQ(error.Path(), missing);
    EXPECT_EQ(error.SystemCode(), ENOENT);
    EXPECT_EQ(error.Code(), IoPathNotFound);
  }
  if (FileExists("/dev/full")) {
    TTextFileWriter log("/dev/full");
    log.WriteLine("lost");
    try {
      log.Close();
      ADD_FAILURE() << "written";
    } catch (const EInOutError& error) {
      EXPECT_EQ(error.Path(), "/dev/full");
      EXPECT_EQ(error.SystemCode(), ENOSPC);
    }
  }
  EXPECT_EQ(EInOutError(IoAccessDenied).Path(), "");
  EXPECT_EQ(EInOutError(IoAccessDenied).SystemCode(), 0);
}

// Lines are collected and handed to the system by Flush: a full disk raises there, and text
// collected after the failure is refused with the same error rather than written after a gap.
TEST(TextFileWriterTest, FullDiskRaisesAtTheFlushThatMetIt) {
  if (!FileExists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  TTextFileWriter log("/dev/full");
  log.Write("collected until the line ends");
  EXPECT_NO_THROW(log.WriteLine());
  EXPECT_THROW_MSG(log.Flush(), EInOutError, "E/A-Fehler 28");
  EXPECT_NO_THROW(log.Flush());  // nothing left to write
  log.WriteLine("after the failure");
  EXPECT_THROW_MSG(log.Close(), EInOutError, "E/A-Fehler 28");
  EXPECT_FALSE(log.IsOpen());
}

// A log several times the size of the buffer reaches the file whole and in order, flushed
// when the buffer fills, whatever the line lengths and whether a line is written as ASCII.
TEST(TextFileWriterTest, LogLargerThanTheBufferIsWrittenWhole) {
  TTempDir dir;
  const std::string path = dir.File("log.out");
  std::string expected;
  {
    TTextFileWriter log(path);
    for (int k = 0; k < 20000; ++k) {
      const std::string line =
          std::to_string(k) + std::string(static_cast<std::size_t>(k % 37), 'x');
      if (k % 3 == 0) {
        log.WriteLine(line);
      } else {
        log.WriteAsciiLine(line);
      }
      expected += line + "\r\n";
    }
    log.Close();
    EXPECT_THROW(log.WriteAsciiLine("after closing"), EInOutError);
  }
  EXPECT_GT(expected.size(), 4u * 65536u);
  EXPECT_EQ(ReadBytes(path), expected);
}

TEST(TextFileReaderTest, PeeksAndStopsAtCtrlZ) {
  TTempDir dir;
  const std::string path = dir.File("p.txt");
  WriteBytes(path, std::string("a\r\n\x1A"
                               "b",
                               5));
  TTextFileReader file(path);
  EXPECT_EQ(file.Peek(), 'a');
  file.Advance();
  EXPECT_EQ(file.Peek(), '\r');
  file.Advance();
  EXPECT_EQ(file.Peek(), '\n');
  file.Advance();
  EXPECT_EQ(file.Peek(), TTextFileReader::EndOfFile);
  file.Advance();  // the Ctrl-Z is never consumed
  EXPECT_EQ(file.Peek(), TTextFileReader::EndOfFile);
  file.Close();
}

TEST(TextFileReaderTest, OpenFailuresRaiseTheirCodes) {
  TTempDir dir;
  EXPECT_THROW_MSG(TTextFileReader(dir.File("missing.txt")), EInOutError, "Datei nicht gefunden");
  EXPECT_THROW_MSG(TTextFileReader(dir.File("missing/p.txt")), EInOutError, "Ungültiger Dateiname");
  EXPECT_THROW_MSG(TTextFileReader{dir.Path()}, EInOutError, "Dateizugriff verweigert");
  if (::geteuid() != 0) {
    WriteBytes(dir.File("locked.txt"), "1");
    ::chmod(dir.File("locked.txt").c_str(), 0);
    EXPECT_THROW_MSG(TTextFileReader(dir.File("locked.txt")), EInOutError,
                     "Dateizugriff verweigert");
  }
}

// Only a regular file is read: a FIFO without a writer, a device that never ends or a socket
// would block or read forever. Each is refused at once with code 5 and left closed; a symlink
// counts as what it points to.
TEST(TextFileReaderTest, RefusesAnythingButARegularFile) {
  TTempDir dir;
  WriteBytes(dir.File("plain.txt"), "1");
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
  const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(socket, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = dir.File("socket");
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  ASSERT_EQ(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  std::filesystem::create_symlink(dir.File("plain.txt"), dir.File("to-plain"));
  std::filesystem::create_symlink("/dev/zero", dir.File("to-zero"));
  const int before = OpenFileCount();

  for (const std::string& path : {dir.File("fifo"), std::string("/dev/null"),
                                  std::string("/dev/zero"), socketPath, dir.File("to-zero")}) {
    SCOPED_TRACE(path);
    EXPECT_THROW_MSG(TTextFileReader{path}, EInOutError, "Dateizugriff verweigert");
    EXPECT_EQ(OpenFileCount(), before);
  }
  TTextFileReader linked(dir.File("to-plain"));
  EXPECT_EQ(linked.Peek(), '1');
  linked.Close();
  ::close(socket);
}
