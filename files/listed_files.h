// What a folder's listing tells of its regular files, in place of an
// fstat(2) of each as it opens (files/channels.h, OpenRandomListed): that
// the entry is a regular file, and its identity, the folder's device and
// the entry's inode number. A walk over a shelf of thousands of small
// databases then makes no system call per file beyond its open, read and
// close.
//
// The listing stands in for fstat(2) only on the file systems whose
// listings give each regular file its own inode number, the one fstat(2)
// gives, on the folder's device, and whose short reads of a regular file
// are its end: ext2, ext3 and ext4, XFS, Btrfs and tmpfs. Elsewhere (a
// network share, FUSE, overlayfs, ...) it tells nothing, and every file
// is asked as it opens.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "files/open_file.h"

namespace quintaro::files {

class ListedFiles {
 public:
  // Entries of the folder held open as `folderFd` (AT_FDCWD: not held,
  // nothing is told), by the inode number that the listing gives each
  // regular file among them, 0 for any other entry (FolderRead::fileInodes,
  // or those put in another order; they must outlive this). The folder's
  // device and file system are asked here, once.
  ListedFiles(std::span<const std::uint64_t> fileInodes, int folderFd);

  // The identity of entry `entry` (its place in `fileInodes`), when the
  // listing gives it as a regular file and tells its identity; nullopt
  // otherwise.
  std::optional<FileIdentity> At(std::size_t entry) const;

 private:
  std::span<const std::uint64_t> inodes_;  // empty when the listing tells nothing
  std::uint64_t device_ = 0;
};

// Whether the file system of the folder open as `folderFd` is one whose
// listings stand in for fstat(2) as above.
bool ListingsGiveFileIdentity(int folderFd);

}  // namespace quintaro::files
