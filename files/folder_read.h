// A folder's entries read once, with what each entry is: the one listing
// that a walk over a shelf of databases takes its names and its subfolders
// from (one readdir(3) pass, never one per name looked up).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quintaro::files {

enum class EntryKind {
  kFolder,  // a directory (not a symbolic link to one)
  kLink,    // a symbolic link, to whatever it leads to
  kOther,   // a regular file, a device, a FIFO, ...
};

struct FolderRead {
  bool listed = false;  // false: the folder could not be opened or read
  int error = 0;        // then the errno value that said why
  // The entries without "." and "..", in the folder's order: names[i] is
  // of kind kinds[i].
  std::vector<std::string> names;
  std::vector<EntryKind> kinds;
  // For an entry that is a regular file, its inode number as the listing
  // gives it; 0 for any other entry (no file has inode 0).
  std::vector<std::uint64_t> fileInodes;
};

// The entries of the folder at `path` ("" or "." for the working
// directory). An entry whose kind the listing does not tell is asked with
// lstat(2), which then gives its inode number too.
FolderRead ReadFolder(const std::string& path);

// A folder held open while its files are opened one by one, each by its
// entry name in it (files/open_file.h, OpenPlace). Without a descriptor
// (the folder cannot be opened), its files are opened by their paths.
class HeldFolder {
 public:
  explicit HeldFolder(const std::string& path);
  ~HeldFolder();
  HeldFolder(const HeldFolder&) = delete;
  HeldFolder& operator=(const HeldFolder&) = delete;

  // The descriptor, or AT_FDCWD when the folder is not held.
  int Descriptor() const { return fd_; }

 private:
  int fd_;
};

// Whether `path` names a folder (through symbolic links).
bool IsFolder(const std::string& path);

}  // namespace quintaro::files
