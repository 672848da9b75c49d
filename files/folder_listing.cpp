// A folder of the file system, listed once.
#include "files/folder_listing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>

#include "files/open_file.h"

namespace quintaro::files {

namespace {

struct CloseDir {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

}  // namespace

PathInFolder SplitPath(const std::string& path) {
  // Both halves come from the last slash, which stays with the folder so that PathOf can join by
  // plain concatenation: "a/b/C" gives "a/b/" and "C".
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {"", path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

bool PosixFolder::Has(const std::string& name) {
  const std::string path = PathOf(name);
  struct stat st {};
  // An empty name is refused first, since its path would be the folder itself. lstat does not
  // follow links, so a dangling link still counts as an entry.
  return !name.empty() && UsableName(path) && ::lstat(path.c_str(), &st) == 0;
}

std::span<const std::string> PosixFolder::Names() {
  if (!names_) {
    // The list exists before opendir is tried, so a folder that cannot be opened yields an empty
    // list and is not tried again.
    names_.emplace();
    const std::unique_ptr<DIR, CloseDir> dir(::opendir(folder_.empty() ? "." : folder_.c_str()));
    if (dir != nullptr) {
      while (const dirent* entry = ::readdir(dir.get())) names_->emplace_back(entry->d_name);
    }
  }
  return *names_;
}

bool ListedFolder::Has(const std::string& name) {
  return !name.empty() && std::find(names_.begin(), names_.end(), name) != names_.end();
}

}  // namespace quintaro::files
