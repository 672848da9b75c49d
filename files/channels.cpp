// The file channels over POSIX open/read/pread/write.
//
// Three kinds of channel:
//   text reading  - read(2) into a block buffer, served byte by byte;
//   writing       - bytes collected in a block buffer that leaves with
//                   write(2) when full and at Close;
//   random        - pread(2) at the offset asked for; the file's readers
//                   keep windows of their own.
//
// A failed write is never silent: the failure is thrown from the Write or
// Close that sent the block, and the channel's remaining bytes are dropped so
// that closing it afterwards (when the run stops) does not report it twice.
#include "files/channels.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <limits>
#include <mutex>
#include <vector>

namespace quintaro::files {

namespace {

constexpr std::size_t kReadBufferSize = 64 * 1024;
constexpr std::size_t kWriteBufferSize = 128 * 1024;
// Permission bits of a created file, before the umask.
constexpr mode_t kCreateMode = 0666;

enum class Mode { kText, kWrite, kRandom };

// Writing to a pipe with no reader, or beyond a file-size limit, must come
// back as an error from write(2) to be reported with its code, not kill the
// process with a signal.
void IgnoreWriteSignals() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (int sig : {SIGPIPE, SIGXFSZ}) {
      struct sigaction current {};
      if (sigaction(sig, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(sig, &ignore, nullptr);
      }
    }
  });
}

[[noreturn]] void Fail(int16_t code, const std::string& name, Operation op) {
  throw FileFailure{code, name, op};
}

[[noreturn]] void FailErrno(int err, const std::string& name, Operation op) {
  Fail(FailureCodeFromErrno(err), name, op);
}

const std::string kNoName;

}  // namespace

struct Channels::Channel {
  Mode mode = Mode::kText;
  int fd = -1;
  std::string name;
  std::vector<std::uint8_t> buffer;

  // Text reading: buffer[next, end) not yet served; eof once read(2) gave 0.
  std::size_t next = 0;
  std::size_t end = 0;
  bool eof = false;
  std::uint64_t offset = 0;  // of the next block to read

  // Writing: buffer[0, used) waits to be written; written = bytes in the file.
  std::size_t used = 0;
  std::uint64_t written = 0;
  std::uint64_t lineEnd = 0;  // bytes in the file up to its last complete line
  bool failed = false;
  int16_t failure = 0;  // the code a failed channel reported

};

const char* FailureText(int code) {
  switch (code) {
    case kBadFileNameOrNumber: return "Bad file name or number";
    case kFileNotFound: return "File not found";
    case kBadFileMode: return "Bad file mode";
    case kFileAlreadyOpen: return "File already open";
    case kDeviceIoError: return "Device I/O error";
    case kFileAlreadyExists: return "File already exists";
    case kDiskFull: return "Disk full";
    case kInputPastEndOfFile: return "Input past end of file";
    case kBadFileName: return "Bad file name";
    case kTooManyFiles: return "Too many files";
    case kDeviceUnavailable: return "Device unavailable";
    case kPermissionDenied: return "Permission denied";
    case kDiskNotReady: return "Disk not ready";
    case kDiskMediaError: return "Disk-media error";
    case kPathFileAccessError: return "Path/File access error";
    case kPathNotFound: return "Path not found";
    default: return "";
  }
}

// How Linux errors map onto the operator's failure codes:
//   no such file (ENOENT)                                   53 File not found
//   a path component is not a directory (ENOTDIR)           76 Path not found
//   permission (EACCES, EPERM), read-only file system
//     (EROFS), busy executable (ETXTBSY)                    70 Permission denied
//   no space, quota, file-size limit (ENOSPC, EDQUOT, EFBIG) 61 Disk full
//   too many open files (EMFILE, ENFILE)                    67 Too many files
//   name too long or not representable (ENAMETOOLONG,
//     EILSEQ, EINVAL)                                       64 Bad file name
//   symbolic-link loop, a directory where a file is
//     needed, busy (ELOOP, EISDIR, EBUSY)                   75 Path/File access error
//   no device (ENXIO, ENODEV)                               68 Device unavailable
//   no medium, unreachable network file system (ENOMEDIUM,
//     ETIMEDOUT, EHOSTDOWN, EHOSTUNREACH, ESTALE)           71 Disk not ready
//   damaged file system or medium (EUCLEAN, EBADMSG,
//     EMEDIUMTYPE)                                          72 Disk-media error
//   the file exists (EEXIST)                                58 File already exists
//   bad descriptor (EBADF)                                  52 Bad file name or number
//   anything else (EIO, EPIPE, ...)                         57 Device I/O error
int16_t FailureCodeFromErrno(int err) {
  switch (err) {
    case ENOENT: return kFileNotFound;
    case ENOTDIR: return kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY: return kPermissionDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kDiskFull;
    case EMFILE:
    case ENFILE: return kTooManyFiles;
    case ENAMETOOLONG:
    case EILSEQ:
    case EINVAL: return kBadFileName;
    case ELOOP:
    case EISDIR:
    case EBUSY: return kPathFileAccessError;
    case ENXIO:
    case ENODEV: return kDeviceUnavailable;
    case ENOMEDIUM:
    case ETIMEDOUT:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ESTALE: return kDiskNotReady;
    case EUCLEAN:
    case EBADMSG:
    case EMEDIUMTYPE: return kDiskMediaError;
    case EEXIST: return kFileAlreadyExists;
    case EBADF: return kBadFileNameOrNumber;
    default: return kDeviceIoError;
  }
}

const char* OperationName(Operation op) {
  switch (op) {
    case Operation::kOpen: return "open";
    case Operation::kRead: return "read";
    case Operation::kWrite: return "write";
    case Operation::kClose: return "close";
    case Operation::kDelete: return "delete";
  }
  return "";
}

Channels::Channels() { IgnoreWriteSignals(); }

Channels::~Channels() {
  // Normally every channel has been closed by the run. On the way out of a
  // stopped run, what is buffered is still written where possible; failures
  // can no longer be reported here.
  for (int c = kFirstChannel; c <= kLastChannel; ++c) {
    try {
      Close(c);
    } catch (const FileFailure&) {
    }
  }
}

namespace {

bool ValidChannel(int channel) {
  return channel >= kFirstChannel && channel <= kLastChannel;
}

// Opens `name`, retrying on EINTR; returns the descriptor or -errno.
int OpenRetrying(const std::string& name, int flags, mode_t mode = 0) {
  for (;;) {
    int fd = ::open(name.c_str(), flags | O_CLOEXEC, mode);
    if (fd >= 0) return fd;
    if (errno != EINTR) return -errno;
  }
}

void CloseQuietly(int fd) { ::close(fd); }

// A name the system calls would see cut short: everything after a NUL byte
// is lost on the way, so "CARTE.NDX\0.DIG" would name the index file itself.
bool UsableName(const std::string& fileName) {
  return fileName.find('\0') == std::string::npos;
}

}  // namespace

void Channels::SetFaultHook(FaultHook hook) { faultHook_ = std::move(hook); }

bool Channels::IsOpen(int channel) const {
  return ValidChannel(channel) && channels_[channel] != nullptr;
}

const std::string& Channels::FileName(int channel) const {
  return IsOpen(channel) ? channels_[channel]->name : kNoName;
}

void Channels::BeginOpen(int channel, const std::string& fileName) {
  if (!ValidChannel(channel)) Fail(kBadFileNameOrNumber, fileName, Operation::kOpen);
  if (!UsableName(fileName)) Fail(kBadFileName, fileName, Operation::kOpen);
  if (channels_[channel]) Fail(kFileAlreadyOpen, fileName, Operation::kOpen);
  if (faultHook_) {
    if (int16_t code = faultHook_(Operation::kOpen, channel, fileName, 0)) {
      Fail(code, fileName, Operation::kOpen);
    }
  }
}

void Channels::OpenForReading(int channel, const std::string& fileName) {
  BeginOpen(channel, fileName);
  // A FIFO with no writer must not hang the open (a probe of an output
  // name); once open, reads block as usual.
  int fd = OpenRetrying(fileName, O_RDONLY | O_NONBLOCK);
  if (fd < 0) FailErrno(-fd, fileName, Operation::kOpen);
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
    int err = errno;
    CloseQuietly(fd);
    FailErrno(err, fileName, Operation::kOpen);
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    int err = errno;
    CloseQuietly(fd);
    FailErrno(err, fileName, Operation::kOpen);
  }
  if (S_ISDIR(st.st_mode)) {
    CloseQuietly(fd);
    Fail(kPathFileAccessError, fileName, Operation::kOpen);
  }
  auto ch = std::make_unique<Channel>();
  ch->mode = Mode::kText;
  ch->fd = fd;
  ch->name = fileName;
  ch->buffer.resize(kReadBufferSize);
  channels_[channel] = std::move(ch);
}

void Channels::OpenForWriting(int channel, const std::string& fileName) {
  BeginOpen(channel, fileName);
  int fd = OpenRetrying(fileName, O_WRONLY | O_CREAT | O_TRUNC, kCreateMode);
  if (fd < 0) FailErrno(-fd, fileName, Operation::kOpen);
  auto ch = std::make_unique<Channel>();
  ch->mode = Mode::kWrite;
  ch->fd = fd;
  ch->name = fileName;
  ch->buffer.resize(kWriteBufferSize);
  channels_[channel] = std::move(ch);
}

void Channels::OpenRandom(int channel, const std::string& fileName) {
  BeginOpen(channel, fileName);
  // O_NONBLOCK keeps a FIFO given as a database from hanging the open; it
  // has no effect on a regular file.
  int fd = OpenRetrying(fileName, O_RDONLY | O_NONBLOCK);
  if (fd < 0) FailErrno(-fd, fileName, Operation::kOpen);
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    int err = errno;
    CloseQuietly(fd);
    FailErrno(err, fileName, Operation::kOpen);
  }
  // Random access needs a regular file: a directory, a FIFO or a device
  // cannot hold records.
  if (!S_ISREG(st.st_mode)) {
    CloseQuietly(fd);
    Fail(kPathFileAccessError, fileName, Operation::kOpen);
  }
  auto ch = std::make_unique<Channel>();
  ch->mode = Mode::kRandom;
  ch->fd = fd;
  ch->name = fileName;
  channels_[channel] = std::move(ch);
}

Channels::Channel& Channels::RandomChannel(int channel) {
  if (!IsOpen(channel)) Fail(kBadFileNameOrNumber, kNoName, Operation::kRead);
  Channel& ch = *channels_[channel];
  if (ch.mode != Mode::kRandom) Fail(kBadFileMode, ch.name, Operation::kRead);
  return ch;
}

Channels::Channel& Channels::WritingChannel(int channel) {
  if (!IsOpen(channel)) Fail(kBadFileNameOrNumber, kNoName, Operation::kWrite);
  Channel& ch = *channels_[channel];
  if (ch.mode != Mode::kWrite) Fail(kBadFileMode, ch.name, Operation::kWrite);
  if (ch.failed) Fail(ch.failure, ch.name, Operation::kWrite);
  return ch;
}

std::uint64_t Channels::FileSize(int channel) {
  Channel& ch = RandomChannel(channel);
  struct stat st {};
  if (::fstat(ch.fd, &st) != 0) FailErrno(errno, ch.name, Operation::kRead);
  return static_cast<std::uint64_t>(st.st_size);
}

std::size_t Channels::ReadAt(int channel, std::uint64_t offset, std::span<std::uint8_t> out) {
  Channel& ch = RandomChannel(channel);
  if (faultHook_) {
    if (int16_t code = faultHook_(Operation::kRead, channel, ch.name, offset)) {
      Fail(code, ch.name, Operation::kRead);
    }
  }
  // An offset beyond what off_t reaches is beyond the end of any file.
  if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return 0;
  std::size_t got = 0;
  while (got < out.size()) {
    ssize_t n = ::pread(ch.fd, out.data() + got, out.size() - got,
                        static_cast<off_t>(offset + got));
    if (n < 0) {
      if (errno == EINTR) continue;
      FailErrno(errno, ch.name, Operation::kRead);
    }
    if (n == 0) break;  // the end of the file
    got += static_cast<std::size_t>(n);
  }
  return got;
}

int Channels::ReadByte(int channel) {
  if (!IsOpen(channel)) Fail(kBadFileNameOrNumber, kNoName, Operation::kRead);
  Channel& ch = *channels_[channel];
  if (ch.mode != Mode::kText) Fail(kBadFileMode, ch.name, Operation::kRead);
  if (ch.next == ch.end) {
    if (ch.eof) return -1;
    if (faultHook_) {
      if (int16_t code = faultHook_(Operation::kRead, channel, ch.name, ch.offset)) {
        Fail(code, ch.name, Operation::kRead);
      }
    }
    for (;;) {
      ssize_t n = ::read(ch.fd, ch.buffer.data(), ch.buffer.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        FailErrno(errno, ch.name, Operation::kRead);
      }
      ch.next = 0;
      ch.end = static_cast<std::size_t>(n);
      ch.offset += static_cast<std::uint64_t>(n);
      break;
    }
    if (ch.end == 0) {
      ch.eof = true;
      return -1;
    }
  }
  return ch.buffer[ch.next++];
}

// Writes buffer[0, used) to the file, consulting the hook once for the block.
void Channels::FlushBlock(int channel) {
  Channel& ch = *channels_[channel];
  if (ch.used == 0) return;
  if (faultHook_) {
    if (int16_t code = faultHook_(Operation::kWrite, channel, ch.name, ch.written)) {
      ch.failed = true;
      ch.failure = code;
      ch.used = 0;
      Fail(code, ch.name, Operation::kWrite);
    }
  }
  std::size_t done = 0;
  while (done < ch.used) {
    ssize_t n = ::write(ch.fd, ch.buffer.data() + done, ch.used - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ch.failed = true;
      ch.failure = FailureCodeFromErrno(err);
      ch.used = 0;
      // A file that could not take all of a block ends at its last complete
      // line rather than in the middle of one (not possible on a pipe or a
      // device, where nothing is truncated).
      if (ch.written > ch.lineEnd) {
        (void)::ftruncate(ch.fd, static_cast<off_t>(ch.lineEnd));
      }
      FailErrno(err, ch.name, Operation::kWrite);
    }
    const void* lastLf = ::memrchr(ch.buffer.data() + done, '\n', static_cast<std::size_t>(n));
    if (lastLf != nullptr) {
      ch.lineEnd = ch.written +
                   static_cast<std::uint64_t>(static_cast<const std::uint8_t*>(lastLf) -
                                              (ch.buffer.data() + done)) +
                   1;
    }
    done += static_cast<std::size_t>(n);
    ch.written += static_cast<std::uint64_t>(n);
  }
  ch.used = 0;
}

void Channels::Write(int channel, std::string_view bytes) {
  Channel& ch = WritingChannel(channel);
  while (!bytes.empty()) {
    const std::size_t room = ch.buffer.size() - ch.used;
    const std::size_t n = std::min(room, bytes.size());
    std::memcpy(ch.buffer.data() + ch.used, bytes.data(), n);
    ch.used += n;
    bytes.remove_prefix(n);
    if (ch.used == ch.buffer.size()) FlushBlock(channel);
  }
}

std::span<char> Channels::FreeSpace(int channel) {
  Channel& ch = WritingChannel(channel);
  return {reinterpret_cast<char*>(ch.buffer.data()) + ch.used, ch.buffer.size() - ch.used};
}

void Channels::Wrote(int channel, std::size_t bytes) {
  Channel& ch = WritingChannel(channel);
  ch.used += std::min(bytes, ch.buffer.size() - ch.used);
  if (ch.used == ch.buffer.size()) FlushBlock(channel);
}

void Channels::Close(int channel) {
  if (!IsOpen(channel)) return;
  // The channel is released whatever happens; a failure is reported once,
  // after the descriptor has been closed.
  bool haveFailure = false;
  FileFailure failure{};
  if (channels_[channel]->mode == Mode::kWrite && !channels_[channel]->failed) {
    try {
      FlushBlock(channel);
    } catch (const FileFailure& f) {
      haveFailure = true;
      failure = f;
    }
  }
  std::unique_ptr<Channel> ch = std::move(channels_[channel]);
  if (!haveFailure && faultHook_) {
    if (int16_t code = faultHook_(Operation::kClose, channel, ch->name, ch->written)) {
      haveFailure = true;
      failure = FileFailure{code, ch->name, Operation::kClose};
    }
  }
  // close(2) is not retried on EINTR: on Linux the descriptor is gone. Only
  // a written file can lose data at close (a network file system reports
  // late write errors here).
  if (::close(ch->fd) != 0 && !haveFailure && errno != EINTR &&
      ch->mode == Mode::kWrite) {
    haveFailure = true;
    failure = FileFailure{FailureCodeFromErrno(errno), ch->name, Operation::kClose};
  }
  if (haveFailure) throw failure;
}

void Channels::CloseAll() {
  bool haveFailure = false;
  FileFailure first{};
  for (int c = kFirstChannel; c <= kLastChannel; ++c) {
    try {
      Close(c);
    } catch (const FileFailure& f) {
      if (!haveFailure) first = f;
      haveFailure = true;
    }
  }
  if (haveFailure) throw first;
}

void Channels::Delete(const std::string& fileName) {
  if (!UsableName(fileName)) Fail(kBadFileName, fileName, Operation::kDelete);
  if (faultHook_) {
    if (int16_t code = faultHook_(Operation::kDelete, 0, fileName, 0)) {
      Fail(code, fileName, Operation::kDelete);
    }
  }
  if (::unlink(fileName.c_str()) != 0) FailErrno(errno, fileName, Operation::kDelete);
}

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
