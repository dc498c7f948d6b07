#pragma once
// The platform's text files. Every failure raises EInOutError with its numeric code.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

// A text file opened for reading, byte by byte. Ctrl-Z (code 26) marks the end of the file:
// Peek() yields EndOfFile there, and the Ctrl-Z is never consumed.
class TTextFileReader {
 public:
  static constexpr int EndOfFile = -1;
  static constexpr unsigned char CtrlZ = 26;

  // Opens an existing regular file (symlinks followed) for reading. Anything else - a folder,
  // a FIFO, a device, a socket - is refused with code 5 before a byte is read.
  explicit TTextFileReader(const std::string& path);
  ~TTextFileReader();
  TTextFileReader(const TTextFileReader&) = delete;
  TTextFileReader& operator=(const TTextFileReader&) = delete;

  // The next byte (0..255) without consuming it, or EndOfFile.
  int Peek() {
    if (pos_ == len_ && !Refill()) return EndOfFile;
    const unsigned char ch = buffer_[pos_];
    return ch == CtrlZ ? EndOfFile : ch;
  }
  // Consumes the byte that Peek() yielded; does nothing at the end of the file.
  void Advance() {
    if (Peek() == EndOfFile) return;
    if (buffer_[pos_] == '\n') {
      ++line_;
      lineStart_ = consumedBefore_ + pos_ + 1;
    }
    ++pos_;
  }
  // Consumes the separators (bytes 0..32 but Ctrl-Z) that begin here: the same as Peek and
  // Advance byte by byte while Peek yields one, a buffer at a time.
  void SkipSeparators() {
    for (;;) {
      for (; pos_ != len_; ++pos_) {
        const unsigned char ch = buffer_[pos_];
        if (ch > ' ' || ch == CtrlZ) return;
        if (ch == '\n') {
          ++line_;
          lineStart_ = consumedBefore_ + pos_ + 1;
        }
      }
      if (!Refill()) return;
    }
  }
  // Consumes the run of token bytes (33..255) that begins here and stops before a separator
  // (0..32, Ctrl-Z included) or at the end of the file: the same as Peek and Advance byte by
  // byte, a buffer at a time. The run holds no LF, so the line stays. Yields the run as a view
  // into the reader's buffer when it lies there whole (valid until the next call of any
  // member), else as a view of `spill`, which then holds its bytes.
  std::string_view TakeRun(std::string& spill) {
    const unsigned char* const begin = buffer_.data() + pos_;
    const unsigned char* const limit = buffer_.data() + len_;
    const unsigned char* end = begin;
    while (end != limit && *end > ' ') ++end;
    if (end == limit) return TakeLongRun(spill);
    const auto count = static_cast<std::size_t>(end - begin);
    pos_ += count;
    return {reinterpret_cast<const char*>(begin), count};
  }
  // Where the next byte stands: its line (counted by LF, from 1) and its column (the byte's
  // place in that line, from 1).
  long Line() const { return line_; }
  long Column() const { return static_cast<long>(consumedBefore_ + pos_ - lineStart_) + 1; }
  // Closes the file, raising on failure. The destructor closes it too, silently.
  void Close();

 private:
  bool Refill();
  // TakeRun for a run that reaches the end of the buffer (or stands there).
  std::string_view TakeLongRun(std::string& spill);

  std::string path_;
  int fd_ = -1;
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
  std::size_t consumedBefore_ = 0;  // bytes of the file before the buffer
  std::size_t lineStart_ = 0;       // offset in the file of the current line's first byte
  long line_ = 1;
  std::array<unsigned char, 65536> buffer_;  // not zeroed: only what read() filled is read
};

// A text file created (or replaced) for writing: the run log. Text is given as UTF-8 and
// written as single-byte Windows-1252 (characters it lacks become '?'); every line ends with
// CR LF.
//
// Lines are collected in a buffer and handed to the system by Flush(): when the buffer is full,
// at Close(), and whenever the owner calls it. Each system write is checked; the I/O test that
// follows every Write and WriteLine is therefore that of the buffer, and a failure of the
// system (a full disk included) raises EInOutError at the Flush (or Close) that met it. The
// contract for a failed write, a full disk included:
//   - the file on disk is an exact prefix of the whole log: the buffer is written in order, a
//     partial write keeps the bytes the system took, and nothing is written after a failure;
//   - the error is raised at the flush that met it, never later and never lost;
//   - whoever shows lines elsewhere that depend on the log having been written (the output
//     panel) flushes before each such line, so nothing is shown after a failed write.
class TTextFileWriter {
 public:
  explicit TTextFileWriter(const std::string& path);
  // Flushes what is buffered and closes, ignoring failures (an error is already on its way).
  ~TTextFileWriter();
  TTextFileWriter(const TTextFileWriter&) = delete;
  TTextFileWriter& operator=(const TTextFileWriter&) = delete;

  void Write(std::string_view text);
  // Ends the line, then gives the run its pulse (RunPulse), which may raise.
  void WriteLine(std::string_view text = {});
  // WriteLine for a text of ASCII characters only (numbers and fixed labels), which needs no
  // conversion and is copied as it is.
  void WriteAsciiLine(std::string_view text);
  // Hands everything collected so far to the system, raising on failure; does nothing when the
  // buffer is empty. After a failure nothing more reaches the file.
  void Flush();
  // Flushes and closes, raising on failure. Further writes raise code 103 (file not open).
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  const std::string& Path() const { return path_; }

 private:
  void Append(std::string_view text);

  std::string path_;
  int fd_ = -1;
  bool failed_ = false;  // a system write failed: the file keeps its prefix, nothing follows
  int failedCode_ = 0;
  std::size_t used_ = 0;
  std::array<char, 65536> buffer_;  // not zeroed: only what was appended is written
};
