// A channel open for random reading (the files of a database): pread(2) at
// the offset asked for, nothing buffered here; the file's readers keep
// windows of their own. A file that a folder's listing gave as a regular
// file (files/listed_files.h) is the one exception: its first bytes are
// read as it opens, in place of fstat(2), and serve its first read.
#pragma once

#include <fcntl.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

#include "files/fault_check.h"
#include "files/open_file.h"

namespace quintaro::files {

class RandomReader {
 public:
  // Read only, never created. Random access needs a regular file: a
  // directory, a FIFO or a device cannot hold records. O_NONBLOCK keeps a
  // FIFO given as a database from hanging the open; it has no effect on a
  // regular file.
  static constexpr OpenRequest kOpen{O_RDONLY | O_NONBLOCK, 0, false, FileKind::kRegular};

  // What the open of a listed file asks: no fstat(2).
  static constexpr OpenRequest kListedOpen{O_RDONLY | O_NONBLOCK, 0, false, FileKind::kAny};
  // The first bytes read of a listed file: a file shorter than them (every
  // file of a shelf of small databases) is read whole by that one read,
  // and a reader's first window (mapdb's record window: 80 KiB) is in them.
  static constexpr std::size_t kFirstBytes = 80 * 1024;

  explicit RandomReader(OpenFile file) : file_(std::move(file)) {}

  // A file opened by kListedOpen that the listing gave as the regular file
  // `listed`. Its first bytes are read now into `first` (kFirstBytes,
  // which must outlive the reader): fewer than asked are the whole file
  // (a short read of a regular file is its end), and its size. When they
  // fill `first`, or cannot be read, fstat(2) gives the size and checks
  // the kind as the open of any other file does (its failure closes the
  // file and fails the open); a failed read is left to the reads that
  // follow. The identity is the listing's, or fstat's when it was asked.
  static RandomReader Listed(OpenFile file, const FileIdentity& listed,
                             std::span<std::uint8_t> first);

  const OpenFile& File() const { return file_; }

  // The size of the file as it stands now. The first time it is asked, the
  // open has just taken it: that size is given, with no second fstat(2)
  // (a shelf of small databases is mostly opens and their fstat calls).
  std::uint64_t Size();

  // Reads from byte `offset` into `out` as many bytes as the file holds
  // there, and returns how many (fewer than out.size() only where the file
  // ends). The read is first put to `check` with its offset. The first
  // read of a listed file is served from the bytes its open read, when it
  // lies within them (or within the whole file they are).
  std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out, const FaultCheck& check);

 private:
  OpenFile file_;
  bool sizeAsked_ = false;
  // A listed file until its first read: the bytes its open read from
  // offset 0, and whether they are the whole file.
  std::span<const std::uint8_t> first_;
  bool firstWhole_ = false;
};

}  // namespace quintaro::files
