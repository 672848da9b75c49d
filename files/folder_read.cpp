// One pass over a folder's entries.
#include "files/folder_read.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string_view>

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
  // "maps" and "maps/" both become "maps/". The folder is never empty here, because "" was turned
  // into "." above, so back() is valid.
  const std::string prefix = folder.back() == '/' ? folder : folder + "/";
  for (;;) {
    // readdir returns null both at the end and on an error, and only errno tells them apart. It is
    // cleared on every pass because the lstat below may have left a value in it.
    errno = 0;
    const dirent* entry = ::readdir(dir.get());
    if (entry == nullptr) break;
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    EntryKind kind = EntryKind::kOther;
    std::uint64_t fileInode = 0;
    switch (entry->d_type) {
      case DT_DIR: kind = EntryKind::kFolder; break;
      case DT_LNK: kind = EntryKind::kLink; break;
      case DT_REG: fileInode = entry->d_ino; break;
      // Some file systems do not fill in d_type. When lstat fails as well, the entry is still
      // listed, as kOther with inode 0.
      case DT_UNKNOWN: {
        struct stat st {};
        if (::lstat((prefix + std::string(name)).c_str(), &st) == 0) {
          kind = KindOfMode(st.st_mode);
          if (S_ISREG(st.st_mode)) fileInode = st.st_ino;
        }
        break;
      }
      default: break;
    }
    // The three vectors grow together, so one index means the same entry in each.
    read.names.emplace_back(name);
    read.kinds.push_back(kind);
    read.fileInodes.push_back(fileInode);
  }
  // Names gathered before the error stay in the result, but listed remains false.
  if (errno != 0) {
    read.error = errno;
    return read;
  }
  read.listed = true;
  return read;
}

HeldFolder::HeldFolder(const std::string& path)
    : fd_(::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  // AT_FDCWD is negative, so the destructor closes only a descriptor that open really gave.
  if (fd_ < 0) fd_ = AT_FDCWD;
}

HeldFolder::~HeldFolder() {
  if (fd_ >= 0) ::close(fd_);
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace quintaro::files
