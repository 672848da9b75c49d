// A channel open for random reading (the files of a database): pread(2) at
// the offset asked for, nothing buffered here; the file's readers keep
// windows of their own.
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

  explicit RandomReader(OpenFile file) : file_(std::move(file)) {}

  const OpenFile& File() const { return file_; }

  // The size of the file as it stands now. The first time it is asked, the
  // open has just taken it: that size is given, with no second fstat(2)
  // (a shelf of small databases is mostly opens and their fstat calls).
  std::uint64_t Size();

  // Reads from byte `offset` into `out` as many bytes as the file holds
  // there, and returns how many (fewer than out.size() only where the file
  // ends). The read is first put to `check` with its offset.
  std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out,
                     const FaultCheck& check) const;

 private:
  OpenFile file_;
  bool sizeAsked_ = false;
};

}  // namespace quintaro::files
