// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quintaro::testsupport {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  // Path() + "/" + name.
  std::string operator/(std::string_view name) const;

 private:
  std::string path_;
};

// Small file helpers for tests; they throw std::runtime_error on failure.
void WriteFileBytes(const std::string& path, std::string_view bytes);
std::string ReadFileBytes(const std::string& path);
bool FileExists(const std::string& path);  // lstat: a dangling link exists

}  // namespace quintaro::testsupport
