// One pass over a folder's entries.
#include "files/folder_read.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>

namespace quintaro::files {

namespace {

struct CloseDir {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

EntryKind KindOfMode(mode_t mode) {
  if (S_ISDIR(mode)) return EntryKind::kFolder;
  if (S_ISLNK(mode)) return EntryKind::kLink;
  return EntryKind::kOther;
}

}  // namespace

FolderRead ReadFolder(const std::string& path) {
  FolderRead read;
  const std::string folder = path.empty() ? "." : path;
  const std::unique_ptr<DIR, CloseDir> dir(::opendir(folder.c_str()));
  if (dir == nullptr) {
    read.error = errno;
    return read;
  }
  const std::string prefix = folder.back() == '/' ? folder : folder + "/";
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir.get());
    if (entry == nullptr) break;
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    FolderEntry& e = read.entries.emplace_back();
    e.name = name;
    switch (entry->d_type) {
      case DT_DIR: e.kind = EntryKind::kFolder; break;
      case DT_LNK: e.kind = EntryKind::kLink; break;
      case DT_UNKNOWN: {
        struct stat st {};
        if (::lstat((prefix + name).c_str(), &st) == 0) e.kind = KindOfMode(st.st_mode);
        break;
      }
      default: e.kind = EntryKind::kOther; break;
    }
  }
  if (errno != 0) {
    read.error = errno;
    return read;
  }
  read.listed = true;
  return read;
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace quintaro::files
