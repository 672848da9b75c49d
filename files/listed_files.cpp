// A folder's regular files as its listing gives them.
#include "files/listed_files.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>

namespace quintaro::files {

namespace {

// The file systems whose listings stand in for fstat(2), by the magic
// numbers statfs(2) gives them.
constexpr long kIdentifyingFileSystems[] = {
    EXT4_SUPER_MAGIC,  // also ext2 and ext3
    XFS_SUPER_MAGIC,
    BTRFS_SUPER_MAGIC,
    TMPFS_MAGIC,
};

}  // namespace

bool ListingsGiveFileIdentity(int folderFd) {
  struct statfs fs {};
  if (folderFd == AT_FDCWD || ::fstatfs(folderFd, &fs) != 0) return false;
  for (const long type : kIdentifyingFileSystems) {
    if (static_cast<long>(fs.f_type) == type) return true;
  }
  return false;
}

ListedFiles::ListedFiles(std::span<const std::uint64_t> fileInodes, int folderFd) {
  struct stat st {};
  if (!ListingsGiveFileIdentity(folderFd) || ::fstat(folderFd, &st) != 0) return;
  inodes_ = fileInodes;
  device_ = static_cast<std::uint64_t>(st.st_dev);
}

std::optional<FileIdentity> ListedFiles::At(std::size_t entry) const {
  if (entry >= inodes_.size() || inodes_[entry] == 0) return std::nullopt;
  return FileIdentity{device_, inodes_[entry]};
}

}  // namespace quintaro::files
