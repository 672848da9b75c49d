// Opening a channel's file: open, the descriptor's flags, stat, and a
// failure at any step closing what was opened.
#include "files/open_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files/failures.h"

namespace quintaro::files {

namespace {

// Opens `name` in `folder`, retrying on EINTR; returns the descriptor or
// -errno.
int OpenRetrying(int folder, const char* name, int flags, mode_t mode) {
  for (;;) {
    int fd = ::openat(folder, name, flags | O_CLOEXEC, mode);
    if (fd >= 0) return fd;
    // One int carries both outcomes: a descriptor is 0 or more, an error is below 0. OpenChecked
    // negates it again to get the errno value.
    if (errno != EINTR) return -errno;
  }
}

// Takes a finished code, not errno, because close may overwrite errno; callers map it while
// evaluating the arguments.
[[noreturn]] void FailClosing(int fd, int16_t code, const std::string& name) {
  ::close(fd);
  Fail(code, name, Operation::kOpen);
}

bool OfKind(const struct stat& st, FileKind kind) {
  switch (kind) {
    case FileKind::kAny: return true;
    case FileKind::kNotDirectory: return !S_ISDIR(st.st_mode);
    case FileKind::kRegular: return S_ISREG(st.st_mode);
  }
  return false;
}

}  // namespace

OpenFile OpenChecked(const std::string& name, const OpenRequest& request,
                     const OpenPlace& place) {
  // With an entry, only that name reaches openat; `name` still labels the OpenFile and its
  // failures.
  const int fd = OpenRetrying(place.folder, place.entry != nullptr ? place.entry : name.c_str(),
                              request.flags, request.createMode);
  if (fd < 0) FailErrno(-fd, name, Operation::kOpen);
  if (request.blockingReads) {
    const int flags = ::fcntl(fd, F_GETFL);
    // Only O_NONBLOCK is removed; the other status flags are written back as they were read.
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
      FailClosing(fd, FailureCodeFromErrno(errno), name);
    }
  }
  OpenFile file{fd, name, {}};
  // For kAny the status keeps its zeros, which then do not mean an empty file.
  if (request.kind != FileKind::kAny) TakeStatus(file, request.kind);
  return file;
}

void TakeStatus(OpenFile& file, FileKind kind) {
  struct stat st {};
  // On either failure here the descriptor is closed before the throw, though file.fd still holds
  // its number, so a caller that catches it must not close it again.
  if (::fstat(file.fd, &st) != 0) FailClosing(file.fd, FailureCodeFromErrno(errno), file.name);
  if (!OfKind(st, kind)) FailClosing(file.fd, kPathFileAccessError, file.name);
  file.status = {static_cast<std::uint64_t>(st.st_size), static_cast<std::uint64_t>(st.st_dev),
                 static_cast<std::uint64_t>(st.st_ino)};
}

bool UsableName(const std::string& fileName) {
  // The search covers the string's full length, and the terminator that c_str() adds is not part
  // of it.
  return fileName.find('\0') == std::string::npos;
}

}  // namespace quintaro::files
