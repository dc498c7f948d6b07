#include "platform/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/errors.h"
#include "platform/run_pulse.h"

namespace {

constexpr int IoFileNotOpen = 103;

// Windows-1252 bytes 0x80..0x9F by Unicode code point; 0 where the code page has no character.
constexpr char32_t Cp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char ToCp1252(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
  for (int k = 0; k < 32; ++k) {
    if (Cp1252High[k] != 0 && Cp1252High[k] == cp) return static_cast<char>(0x80 + k);
  }
  return '?';
}

}  // namespace

TTextFileReader::TTextFileReader(const std::string& path) : path_(path) {
  // Only a regular file is read. O_NONBLOCK keeps the open itself from waiting for a writer
  // of a FIFO; the kind is then judged on the open descriptor, so nothing can be swapped in
  // between, and a regular file reads the same with or without the flag, which is cleared.
  fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) {
    const int err = errno;
    struct stat info {};
    // A socket cannot be opened at all (ENXIO): it is refused like any other special file.
    if (err == ENXIO && ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
      throw EInOutError(IoAccessDenied).At(path, EACCES);
    }
    RaiseIoError(err, path);
  }
  struct stat info {};
  int err = 0;
  if (::fstat(fd_, &info) != 0) {
    err = errno;
  } else if (!S_ISREG(info.st_mode)) {
    err = EACCES;  // a folder, a FIFO, a device or a socket
  } else {
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags < 0 || ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) != 0) err = errno;
  }
  if (err != 0) {
    ::close(fd_);
    fd_ = -1;
    RaiseIoError(err, path);
  }
}

TTextFileReader::~TTextFileReader() {
  if (fd_ >= 0) ::close(fd_);
}

bool TTextFileReader::Refill() {
  if (fd_ < 0) return false;
  for (;;) {
    const ssize_t got = ::read(fd_, buffer_.data(), buffer_.size());
    if (got > 0) {
      consumedBefore_ += len_;
      pos_ = 0;
      len_ = static_cast<std::size_t>(got);
      return true;
    }
    if (got == 0) return false;
    if (errno != EINTR) RaiseIoError(errno, path_);
  }
}

std::string_view TTextFileReader::TakeLongRun(std::string& spill) {
  spill.clear();
  while (pos_ < len_ || Refill()) {
    const unsigned char* const begin = buffer_.data() + pos_;
    const unsigned char* const limit = buffer_.data() + len_;
    const unsigned char* end = begin;
    while (end != limit && *end > ' ') ++end;
    const auto count = static_cast<std::size_t>(end - begin);
    spill.append(reinterpret_cast<const char*>(begin), count);
    pos_ += count;
    if (end != limit) break;
  }
  return spill;
}

void TTextFileReader::Close() {
  if (fd_ < 0) return;
  const int fd = fd_;
  fd_ = -1;
  pos_ = len_ = 0;
  if (::close(fd) != 0) RaiseIoError(errno, path_);
}

TTextFileWriter::TTextFileWriter(const std::string& path) : path_(path) {
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) RaiseIoError(errno, path);
}

TTextFileWriter::~TTextFileWriter() {
  if (fd_ < 0) return;
  try {
    Flush();
  } catch (const EError&) {
    // The error that is unwinding the run is the one to report.
  }
  ::close(fd_);
}

void TTextFileWriter::Append(std::string_view text) {
  if (fd_ < 0) throw EInOutError(IoFileNotOpen);
  std::size_t k = 0;
  while (k < text.size()) {
    if (used_ == buffer_.size()) Flush();
    // A run of ASCII characters is copied as it is, as far as the buffer has room.
    const std::size_t room = std::min(buffer_.size() - used_, text.size() - k);
    std::size_t ascii = 0;
    for (std::uint64_t word = 0; ascii + sizeof word <= room; ascii += sizeof word) {
      std::memcpy(&word, text.data() + k + ascii, sizeof word);
      if ((word & 0x8080808080808080ULL) != 0) break;
    }
    while (ascii < room && static_cast<unsigned char>(text[k + ascii]) < 0x80) ++ascii;
    if (ascii > 0) {
      std::memcpy(buffer_.data() + used_, text.data() + k, ascii);
      used_ += ascii;
      k += ascii;
      continue;
    }
    const auto byte = static_cast<unsigned char>(text[k]);
    // Decode one UTF-8 sequence; a malformed byte stands for itself as Windows-1252.
    const int extra = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
    const auto need = static_cast<std::size_t>(extra);
    char32_t cp = byte & (0x3Fu >> extra);
    bool ok = extra > 0 && k + need < text.size();
    for (std::size_t e = 1; ok && e <= need; ++e) {
      const auto next = static_cast<unsigned char>(text[k + e]);
      if ((next & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (next & 0x3Fu);
    }
    if (ok) {
      buffer_[used_++] = ToCp1252(cp);
      k += need + 1;
    } else {
      buffer_[used_++] = static_cast<char>(byte);
      ++k;
    }
  }
}

void TTextFileWriter::Write(std::string_view text) { Append(text); }

void TTextFileWriter::WriteLine(std::string_view text) {
  Append(text);
  Append("\r\n");
  RunPulse();
}

void TTextFileWriter::WriteAsciiLine(std::string_view text) {
  if (fd_ < 0 || buffer_.size() - used_ < text.size() + 2) {
    // Not open (Append raises), or the buffer must be handed on first.
    WriteLine(text);
    return;
  }
  // An empty view may carry no pointer at all, which memcpy must not be given.
  if (!text.empty()) std::memcpy(buffer_.data() + used_, text.data(), text.size());
  used_ += text.size();
  buffer_[used_++] = '\r';
  buffer_[used_++] = '\n';
  RunPulse();
}

void TTextFileWriter::Flush() {
  if (used_ == 0) return;
  if (failed_) {
    // Text collected after a failed write would leave a gap in the file: it is refused with
    // the error that the failure raised.
    used_ = 0;
    RaiseIoError(failedCode_, path_);
  }
  std::size_t done = 0;
  while (done < used_) {
    const ssize_t wrote = ::write(fd_, buffer_.data() + done, used_ - done);
    if (wrote < 0) {
      if (errno == EINTR) continue;
      failed_ = true;
      failedCode_ = errno;
      used_ = 0;
      RaiseIoError(failedCode_, path_);
    }
    done += static_cast<std::size_t>(wrote);
  }
  used_ = 0;
}

void TTextFileWriter::Close() {
  if (fd_ < 0) return;
  const int fd = fd_;
  try {
    Flush();
  } catch (...) {
    fd_ = -1;
    ::close(fd);
    throw;
  }
  fd_ = -1;
  if (::close(fd) != 0) RaiseIoError(errno, path_);
}
