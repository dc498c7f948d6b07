/*
 * Turns failures into typed exceptions with German texts and supplies the texts and kinds that
 * reports show. Errno values take one of two routes: one maps them to the few I/O codes and
 * throws, the other only picks a more detailed reason. Both draw on the same code-to-text table.
 */
#include "platform/errors.h"

#include <sys/stat.h>

#include <cerrno>
#include <new>

namespace {

std::string IoMessage(int code) {
  switch (code) {
    case IoFileNotFound:
      return "Datei nicht gefunden";
    case IoPathNotFound:
      return "Ungültiger Dateiname";
    case IoTooManyOpenFiles:
      return "Zu viele geöffnete Dateien";
    case IoAccessDenied:
      return "Dateizugriff verweigert";
    case IoInvalidNumericInput:
      return "Ungültige numerische Eingabe";
    default:
      return "E/A-Fehler " + std::to_string(code);
  }
}

// "data.txt" tests ".", "/data.txt" tests "/" and "a/b.txt" tests "a". A folder part that names
// something other than a directory counts as absent.
bool FolderOfExists(const std::string& path) {
  const auto slash = path.find_last_of('/');
  std::string folder;
  if (slash == std::string::npos) {
    folder = ".";
  } else if (slash == 0) {
    folder = "/";
  } else {
    folder = path.substr(0, slash);
  }
  struct stat info {};
  return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

EInOutError::EInOutError(int code) : EError(IoMessage(code)), code_(code) {}

const char* EInOutError::Kind() const noexcept {
  // Must come before the switch: code_ may hold a raw errno here, and EIO, 5 on Linux, would
  // otherwise read as access_denied.
  if (ownMessage_) return "io";
  switch (code_) {
    case IoFileNotFound:
    case IoPathNotFound:
      return "missing_file";
    case IoAccessDenied:
      return "access_denied";
    case IoInvalidNumericInput:
      return "format";
    default:
      return "io";
  }
}

void RaiseIoError(int err, const std::string& path) {
  switch (err) {
    case ENOENT:
      // The folder test may overwrite errno, but err is a copy, so the recorded system code stays
      // that of the failed call.
      throw EInOutError(FolderOfExists(path) ? IoFileNotFound : IoPathNotFound).At(path, err);
    case ENOTDIR:
    case ENAMETOOLONG:
      throw EInOutError(IoPathNotFound).At(path, err);
    case EMFILE:
    case ENFILE:
      throw EInOutError(IoTooManyOpenFiles).At(path, err);
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
      throw EInOutError(IoAccessDenied).At(path, err);
    default:
      throw EInOutError(err, "E/A-Fehler " + std::to_string(err)).At(path, err);
  }
}

// EROFS and EISDIR keep texts of their own here, while RaiseIoError folds them into access denied.
// ENOENT is read as a missing folder, since a file about to be created need not exist itself.
std::string WriteFailureReason(int err) {
  switch (err) {
    case EACCES:
    case EPERM:
      return IoMessage(IoAccessDenied);
    case EROFS:
      return "Dateisystem nur lesbar";
    case EISDIR:
      return "ist ein Ordner";
    case ENOENT:
      return "Ordner nicht gefunden";
    case ENOTDIR:
      return "ein Teil des Pfads ist kein Ordner";
    case ENAMETOOLONG:
      return "Dateiname zu lang";
    case EMFILE:
    case ENFILE:
      return IoMessage(IoTooManyOpenFiles);
    case ENOSPC:
      return "Datenträger voll";
    case EDQUOT:
      return "Speicherkontingent erschöpft";
    case EFBIG:
      return "Datei zu groß";
    case EIO:
      return "Lese- oder Schreibfehler des Datenträgers";
    default:
      return "E/A-Fehler " + std::to_string(err);
  }
}

ERangeError::ERangeError() : EError("Fehler bei Bereichsprüfung") {}

void RaiseRangeError() { throw ERangeError(); }

EInvalidOp::EInvalidOp() : EMathError("Ungültige Gleitkommaoperation") {}
EZeroDivide::EZeroDivide() : EMathError("Gleitkommadivision durch Null") {}
EOverflow::EOverflow() : EMathError("Gleitkommaüberlauf") {}

ECapacityError::ECapacityError(long long m, long long n)
    : EError(
          "Ungültige Problemgröße: erlaubt sind höchstens 50 Gleichungen und 100 Variablen, "
          "zusammen höchstens 100 (gelesen: " +
          std::to_string(m) + " Gleichungen, " + std::to_string(n) + " Variablen)") {}

EIterationLimit::EIterationLimit() : EError("Abbruch: mehr als 20000 Iterationen in einer Phase") {}

ENumericallyUnstable::ENumericallyUnstable()
    : EError("Numerisch instabil: die berechnete Lösung erfüllt die Nebenbedingungen nicht") {}

std::string ErrorBoxText(const std::string& message) {
  // The cast matters where char is signed: a last byte from 0x80 up, as in a final UTF-8 umlaut,
  // would compare as negative and get no full stop. A closing ")" is 41, below the 46 of ".", so
  // nothing is added after it.
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') {
    return message + ".";
  }
  return message;
}

const char* ErrorKind(const std::exception& error) noexcept {
  // The pointer form of dynamic_cast yields null on a mismatch instead of throwing, which this
  // noexcept function relies on.
  if (const auto* own = dynamic_cast<const EError*>(&error)) return own->Kind();
  if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) return "out_of_memory";
  return "internal";
}
