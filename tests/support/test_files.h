#pragma once
// File helpers for the tests and for the programs that drive the tool headless (cross-check,
// fuzzer, peer benchmark); free of GoogleTest, so that every one of them can use them.

#include <string>
#include <string_view>

// A fresh temporary folder, removed with everything in it when the object goes.
class TTempDir {
 public:
  explicit TTempDir(std::string_view prefix = "simplex-test");
  ~TTempDir();
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;
  const std::string& Path() const { return path_; }
  // Path of `name` inside the folder.
  std::string File(std::string_view name) const;

 private:
  std::string path_;
};

void WriteBytes(const std::string& path, std::string_view bytes);
std::string ReadBytes(const std::string& path);
bool FileExists(const std::string& path);

// The number of files this process has open (the entries of /proc/self/fd).
int OpenFileCount();
