// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>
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
// The lines of a text file, each without its CR LF; a last piece without a
// line end is kept with "<no line end>" after it, so that it shows.
std::vector<std::string> SplitCrLf(std::string_view bytes);
// Copies every file of `folder` whose name without its extension is `stem`
// (a sample's NAME.NDX, NAME.LSF, NAME.prj ...) into `dir`.
void CopyFilesOfStem(const std::string& folder, const std::string& stem, const std::string& dir);

}  // namespace quintaro::testsupport
