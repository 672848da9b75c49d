// The file channels of a run: numbered 1 to 5, each open on one file at a
// time. Every file the program reads or writes goes through here, so that a
// failure is always reported with one of the operator-visible failure codes
// (files/failures.h), and so that tests can make any open, read, write,
// close or delete fail (files/fault_check.h).
//
// Writing is buffered: writes leave in large blocks, never one system call
// per line. Random reads go to the file as they are asked for: their callers
// read whole windows at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "files/failures.h"
#include "files/fault_check.h"
#include "files/open_file.h"

namespace quintaro::files {

constexpr int kFirstChannel = 1;
constexpr int kLastChannel = 5;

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
  // Created new, for writing: a name that exists, even as a symbolic link
  // (never followed), fails the open with kFileAlreadyExists.
  void OpenForWritingNew(int channel, const std::string& fileName);
  // Random reading (the files of a database); read only, never created.
  // The file must be a regular file. With `place`, the file named
  // `fileName` is opened as its entry in a folder held open.
  void OpenRandom(int channel, const std::string& fileName, const OpenPlace& place = {});
  // The same for a file that its folder's listing gave as a regular file
  // with the identity `listed` (files/listed_files.h): no fstat(2), its
  // first bytes read instead (files/random_reader.h, RandomReader::Listed),
  // into a block the channel keeps for its next files.
  void OpenRandomListed(int channel, const std::string& fileName, const OpenPlace& place,
                        const FileIdentity& listed);

  // The size of the file open for random reading on `channel`, as it
  // stands now.
  std::uint64_t FileSize(int channel);
  // What the open of the file open for random reading on `channel` found:
  // its size then and its identity (files/open_file.h).
  const FileStatus& OpenedStatus(int channel);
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
  // Renames the file `from` to `to`, in one step. With `replace` an
  // existing `to` is replaced; without it the rename fails with
  // kFileAlreadyExists when `to` exists (checked in the same step where the
  // file system can, else by a hard link). The fault hook sees the rename
  // under the name `to`.
  void Rename(const std::string& from, const std::string& to, bool replace);

  void SetFaultHook(FaultHook hook);

 private:
  struct Channel;  // one of the reader and writer kinds, see channels.cpp
  // Opens `channel` on `fileName` as channel kind `Kind`, as `request` asks,
  // where `place` says.
  template <typename Kind>
  void Open(int channel, const std::string& fileName, const OpenRequest& request = Kind::kOpen,
            const OpenPlace& place = {});
  // The channel as kind `Kind`: `op` fails on a channel that is not open,
  // or not open that way.
  template <typename Kind>
  Kind& As(int channel, Operation op);
  // The checks of every open: a channel in range and free, a usable name,
  // the fault hook.
  void CheckOpen(int channel, const std::string& fileName) const;
  FaultCheck Hook(int channel) const { return FaultCheck(faultHook_, channel); }
  // Each channel's block for the first bytes of listed files, made when
  // first needed.
  std::unique_ptr<std::uint8_t[]> firstBytes_[kLastChannel + 1];
  std::unique_ptr<Channel> channels_[kLastChannel + 1];
  FaultHook faultHook_;
};

}  // namespace quintaro::files
