// The file channels of a run: numbered 1 to 5, each open on one file at a
// time. Every file the program reads or writes goes through here, so that a
// failure is always reported with one of the operator-visible failure codes
// below, and so that tests can make any open, write, close or delete fail.
//
// Writing is buffered: writes leave in large blocks, never one system call
// per line. Random reads go to the file as they are asked for: their callers
// read whole windows at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace quintaro::files {

// Failure codes of the file layer and their texts.
enum FailureCode : int16_t {
  kBadFileNameOrNumber = 52,
  kFileNotFound = 53,
  kBadFileMode = 54,
  kFileAlreadyOpen = 55,
  kDeviceIoError = 57,
  kFileAlreadyExists = 58,
  kDiskFull = 61,
  kInputPastEndOfFile = 62,
  kBadFileName = 64,
  kTooManyFiles = 67,
  kDeviceUnavailable = 68,
  kPermissionDenied = 70,
  kDiskNotReady = 71,
  kDiskMediaError = 72,
  kPathFileAccessError = 75,
  kPathNotFound = 76,
};

// The text of a failure code ("Disk full"), or "" for a code not in the table.
const char* FailureText(int code);

// Maps an errno value reported by Linux to a failure code.
int16_t FailureCodeFromErrno(int err);

enum class Operation { kOpen, kRead, kWrite, kClose, kDelete };
const char* OperationName(Operation op);  // "open", "read", ...

// Thrown by every channel operation that fails.
struct FileFailure {
  int16_t code;
  std::string fileName;
  Operation operation;
};

constexpr int kFirstChannel = 1;
constexpr int kLastChannel = 5;

// A test hook consulted before each open, write (each block that leaves the
// buffer), close and delete, and before each block read from a file (the
// refill of a text buffer, a random read; the last argument is then the
// block's offset in the file): returning a failure code makes that operation fail with it;
// returning 0 lets it run.
using FaultHook = std::function<int16_t(Operation op, int channel,
                                        const std::string& fileName,
                                        std::uint64_t bytesWrittenSoFar)>;

class Channels {
 public:
  Channels();
  ~Channels();
  Channels(const Channels&) = delete;
  Channels& operator=(const Channels&) = delete;

  // Sequential text reading (the projection-parameter file, the probe of an
  // output file). The file must exist.
  void OpenForReading(int channel, const std::string& fileName);
  // Created empty (truncated when it exists), for writing.
  void OpenForWriting(int channel, const std::string& fileName);
  // Random reading (the files of a database); read only, never created.
  // The file must be a regular file.
  void OpenRandom(int channel, const std::string& fileName);

  // The size of the file open for random reading on `channel`, as it
  // stands now.
  std::uint64_t FileSize(int channel);
  // Reads the file open for random reading on `channel` from byte `offset`
  // into `out`, as many bytes as it holds there, and returns how many
  // (fewer than out.size() only where the file ends). Every call is one
  // block for the fault hook, with `offset` as its last argument.
  std::size_t ReadAt(int channel, std::uint64_t offset, std::span<std::uint8_t> out);
  // Next byte of a text channel, or -1 at the end of the file.
  int ReadByte(int channel);
  void Write(int channel, std::string_view bytes);
  // The free end of the block buffer of a writing channel, for a writer
  // that builds its lines in place: it writes at most the span's size
  // there, then calls Wrote with how many bytes it put. Together they send
  // the same blocks as Write would with the same bytes (a full buffer leaves
  // at Wrote). Fails like Write on a channel that is not open for writing or
  // that has failed.
  std::span<char> FreeSpace(int channel);
  void Wrote(int channel, std::size_t bytes);

  // Flushes and closes; closing a channel that is not open does nothing.
  void Close(int channel);
  void CloseAll();
  bool IsOpen(int channel) const;
  const std::string& FileName(int channel) const;

  void Delete(const std::string& fileName);

  void SetFaultHook(FaultHook hook);

 private:
  struct Channel;
  void BeginOpen(int channel, const std::string& fileName);
  // The channel of a random read and of a write: each fails as its
  // operation does on a channel that is not open, not open that way, or
  // (writes) after a failure.
  Channel& RandomChannel(int channel);
  Channel& WritingChannel(int channel);
  void FlushBlock(int channel);
  std::unique_ptr<Channel> channels_[kLastChannel + 1];
  FaultHook faultHook_;
};

// `path` when it exists; otherwise the one entry of its directory whose name
// equals its last component ignoring case; otherwise `path` unchanged.
std::string ResolveIgnoringCase(const std::string& path);

}  // namespace quintaro::files
