#pragma once
// The error types of the tool. Every failure is raised as one of these, never returned as a
// code; each carries the German message that the standard error box shows (UTF-8) and, for
// programs that read reports, a kind: a fixed lowercase name given by the error's type.

#include <exception>
#include <string>

class EError : public std::exception {
 public:
  explicit EError(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& Message() const noexcept { return message_; }
  // The kind of the error (see ErrorKind); "error" for an error of no narrower type.
  virtual const char* Kind() const noexcept { return "error"; }

 private:
  std::string message_;
};

// A failed file operation. Codes 2, 3, 4, 5 and 106 have their own texts; any other code is
// shown as "E/A-Fehler <code>".
class EInOutError : public EError {
 public:
  explicit EInOutError(int code);
  // A code with a message of its own: of kind "io" whatever the code.
  EInOutError(int code, std::string message)
      : EError(std::move(message)), code_(code), ownMessage_(true) {}
  int Code() const noexcept { return code_; }
  // The file whose operation failed and the system's error number (errno) of the failure, when
  // raised by RaiseIoError; else empty and 0.
  const std::string& Path() const noexcept { return path_; }
  int SystemCode() const noexcept { return systemCode_; }
  EInOutError& At(std::string path, int systemCode) {
    path_ = std::move(path);
    systemCode_ = systemCode;
    return *this;
  }
  // "missing_file" (codes 2, 3), "access_denied" (5), "format" (106), else "io".
  const char* Kind() const noexcept override;

 private:
  int code_;
  bool ownMessage_ = false;
  std::string path_;
  int systemCode_ = 0;
};

inline constexpr int IoFileNotFound = 2;
inline constexpr int IoPathNotFound = 3;
inline constexpr int IoTooManyOpenFiles = 4;
inline constexpr int IoAccessDenied = 5;
inline constexpr int IoInvalidNumericInput = 106;

// Raises the I/O error for a failed system call on `path`, errno value `err`:
//   ENOENT -> 2 when the folder of `path` exists, else 3; ENOTDIR, ENAMETOOLONG -> 3;
//   EMFILE, ENFILE -> 4; EACCES, EPERM, EISDIR, EROFS -> 5;
//   anything else -> code err with the text "E/A-Fehler <err>" (even when err happens to
//   equal one of the codes above, so that e.g. EIO is never shown as "access denied").
// The error carries `path` and `err` (EInOutError::Path, SystemCode).
[[noreturn]] void RaiseIoError(int err, const std::string& path);

// Why a file could not be created or written, in German, for messages beyond the error box
// (a report page, the batch companion's run log), from the system's error number `err`:
// "Dateizugriff verweigert" (EACCES, EPERM), "Dateisystem nur lesbar", "Ordner nicht gefunden"
// (ENOENT), "Datenträger voll", ...; "E/A-Fehler <err>" for a number without a text of its own.
std::string WriteFailureReason(int err);

// An array index outside its declared bounds: "Fehler bei Bereichsprüfung".
class ERangeError : public EError {
 public:
  ERangeError();
  const char* Kind() const noexcept override { return "range_check"; }
};
[[noreturn]] void RaiseRangeError();

// Floating-point faults (invalid operation, division by zero, overflow).
class EMathError : public EError {
 public:
  using EError::EError;
  const char* Kind() const noexcept override { return "floating_point"; }
};
class EInvalidOp : public EMathError {
 public:
  EInvalidOp();
};
class EZeroDivide : public EMathError {
 public:
  EZeroDivide();
};
class EOverflow : public EMathError {
 public:
  EOverflow();
};

// A problem file whose counts exceed the workspace (m > 50, n > 100 or n + m > 100, or a
// negative count), with the counts as read.
class ECapacityError : public EError {
 public:
  ECapacityError(long long m, long long n);
  const char* Kind() const noexcept override { return "capacity"; }
};

// A call of the iteration loop that needs more than 20000 iterations.
class EIterationLimit : public EError {
 public:
  EIterationLimit();
  const char* Kind() const noexcept override { return "iteration_limit"; }
};

// A reported optimum that fails the final check of the solver (x >= 0 and A.x = b within the
// data's scale), also after further iterations from a freshly inverted basis.
class ENumericallyUnstable : public EError {
 public:
  ENumericallyUnstable();
  const char* Kind() const noexcept override { return "numerically_unstable"; }
};

// The text of the standard error box for `message`: a full stop is appended when the last
// character's code is above that of the full stop (after a letter or digit, not after "!").
std::string ErrorBoxText(const std::string& message);

// The kind of any error that ends a run, for reports that programs read (the JSON "kind"): the
// tool's own errors by their type (EError::Kind), "out_of_memory" for exhausted memory,
// "internal" for anything else.
const char* ErrorKind(const std::exception& error) noexcept;
