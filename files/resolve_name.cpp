// Name resolution that ignores case: one scan of the directory, and a name
// that matches more than one entry is left as typed.
#include "files/resolve_name.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include "files/open_file.h"

namespace quintaro::files {

std::string ResolveIgnoringCase(const std::string& path) {
  struct stat st {};
  if (path.empty() || !UsableName(path) || ::lstat(path.c_str(), &st) == 0) return path;
  const std::size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  if (base.empty()) return path;
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return path;
  std::string match;
  int matches = 0;
  while (const dirent* entry = ::readdir(d)) {
    if (::strcasecmp(entry->d_name, base.c_str()) == 0) {
      match = entry->d_name;
      ++matches;
    }
  }
  ::closedir(d);
  if (matches != 1) return path;
  return path.substr(0, slash == std::string::npos ? 0 : slash + 1) + match;
}

}  // namespace quintaro::files
