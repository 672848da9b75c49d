// The one way a channel opens its file: open(2) retried on EINTR, then what
// the kind of channel asks of the descriptor (reads that block, a file that
// is not a directory, a regular file), each failure closing the descriptor
// and failing the open with its code.
#pragma once

#include <fcntl.h>
#include <sys/types.h>

#include <cstdint>
#include <string>

namespace quintaro::files {

// What fstat(2) said of a file when it was opened: its size then, and what
// tells it from other files (two names of one file, a link or the same file
// named twice, give the same device and inode).
struct FileStatus {
  std::uint64_t size = 0;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
};

// What tells a file from other files without its size: the device and
// inode of FileStatus, as a folder's listing can give them
// (files/listed_files.h).
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
};

// A descriptor and the name it was opened under, with its status at the
// open when the open asked for one (a kind other than kAny). Closed by its
// owner.
struct OpenFile {
  int fd = -1;
  std::string name;
  FileStatus status;
};

// What fstat(2) must say of the file once it is open.
enum class FileKind {
  kAny,           // not asked (no fstat)
  kNotDirectory,  // anything but a directory
  kRegular,       // a regular file only
};

struct OpenRequest {
  int flags;             // for open(2); O_CLOEXEC is always added
  mode_t createMode;     // permission bits of a created file, before the umask
  bool blockingReads;    // clear O_NONBLOCK once the open has returned
  FileKind kind;
};

// Where a file is opened: by its name from the working directory, or by
// its entry name in a folder held open (openat(2): the folder's path is not
// looked up again for each of its files).
struct OpenPlace {
  int folder = AT_FDCWD;        // AT_FDCWD: the name as it stands
  const char* entry = nullptr;  // with a folder: the name in it
};

// Opens `name` as asked, or fails the open (with kPathFileAccessError when
// the file is not of the kind asked); `place` says where the file named
// `name` lies, when not by that name.
OpenFile OpenChecked(const std::string& name, const OpenRequest& request,
                     const OpenPlace& place = {});

// The status of the open `file` from fstat(2), which must find it of
// `kind` (not kAny); a failure closes the descriptor and fails the open as
// OpenChecked does.
void TakeStatus(OpenFile& file, FileKind kind);

// False for a name that the system calls would see cut short: everything
// after a NUL byte is lost on the way, so "CARTE.NDX\0.DIG" would name the
// index file itself.
bool UsableName(const std::string& fileName);

}  // namespace quintaro::files
