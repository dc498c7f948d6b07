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
    if (Peek() != EndOfFile) ++pos_;
  }
  // Closes the file, raising on failure. The destructor closes it too, silently.
  void Close();

 private:
  bool Refill();

  std::string path_;
  int fd_ = -1;
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
  std::array<unsigned char, 65536> buffer_{};
};

// A text file created (or replaced) for writing: the run log. Text is given as UTF-8 and
// written as single-byte Windows-1252 (characters it lacks become '?'); every line ends with
// CR LF. Write collects the text of the current line; WriteLine ends the line and hands it to
// the system at once. Every system write is checked, and a failure (a full disk included)
// raises EInOutError at the WriteLine (or Close) that met it.
class TTextFileWriter {
 public:
  explicit TTextFileWriter(const std::string& path);
  // Flushes what is buffered and closes, ignoring failures (an error is already on its way).
  ~TTextFileWriter();
  TTextFileWriter(const TTextFileWriter&) = delete;
  TTextFileWriter& operator=(const TTextFileWriter&) = delete;

  void Write(std::string_view text);
  void WriteLine(std::string_view text = {});
  // Flushes and closes, raising on failure. Further writes raise code 103 (file not open).
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  const std::string& Path() const { return path_; }

 private:
  void Append(std::string_view text);
  void Flush();

  std::string path_;
  int fd_ = -1;
  std::size_t used_ = 0;
  std::array<char, 65536> buffer_{};
};
