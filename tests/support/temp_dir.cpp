/*
 * Gives tests a private directory that lives as long as its TempDir object, and helpers to write,
 * read, split and copy the files used there.
 */
#include "tests/support/temp_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace quintaro::testsupport {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quintaro-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so it needs a writable buffer that ends in a zero
  // byte.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (::mkdtemp(buffer.data()) == nullptr) {
    throw std::runtime_error(std::string("mkdtemp: ") + std::strerror(errno));
  }
  path_ = buffer.data();
}

TempDir::~TempDir() {
  // With an error code remove_all reports failures there instead of throwing out of the
  // destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::operator/(std::string_view name) const {
  return path_ + "/" + std::string(name);
}

void WriteFileBytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream content;
  // An empty file sets the fail bit of content, but str() still gives the empty string.
  content << in.rdbuf();
  return content.str();
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// Only the pair CR LF ends a line; a lone LF stays inside it. Empty input gives no lines.
std::vector<std::string> SplitCrLf(std::string_view bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string_view::npos;
       start = end + 2) {
    lines.emplace_back(bytes.substr(start, end - start));
  }
  if (start != bytes.size()) {
    lines.push_back(std::string(bytes.substr(start)) + "<no line end>");
  }
  return lines;
}

void CopyFilesOfStem(const std::string& folder, const std::string& stem, const std::string& dir) {
  namespace fs = std::filesystem;
  for (const auto& entry : fs::directory_iterator(folder)) {
    // stem drops only the last extension, so A.x.prj has the stem A.x. copy_file throws if the
    // target already exists.
    if (entry.path().stem() == stem) {
      fs::copy_file(entry.path(), fs::path(dir) / entry.path().filename());
    }
  }
}

}  // namespace quintaro::testsupport
