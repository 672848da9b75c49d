// A channel open for sequential text reading (the projection-parameter
// file, the probe of an output file): read(2) into a block buffer, served
// byte by byte.
#pragma once

#include <fcntl.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "files/fault_check.h"
#include "files/open_file.h"

namespace quintaro::files {

class TextReader {
 public:
  // The file must exist and not be a directory. A FIFO with no writer must
  // not hang the open (a probe of an output name): it opens without
  // blocking, and reads block as usual once it is open.
  static constexpr OpenRequest kOpen{O_RDONLY | O_NONBLOCK, 0, true, FileKind::kNotDirectory};

  explicit TextReader(OpenFile file);

  const OpenFile& File() const { return file_; }

  // The next byte, or -1 at the end of the file. Each block read from the
  // file is first put to `check` with its offset.
  int ReadByte(const FaultCheck& check);

 private:
  // Reads the next block; false at the end of the file.
  bool Refill(const FaultCheck& check);

  OpenFile file_;
  std::vector<std::uint8_t> buffer_;
  // buffer_[next_, end_) is not yet served; eof_ once read(2) gave 0.
  std::size_t next_ = 0;
  std::size_t end_ = 0;
  bool eof_ = false;
  std::uint64_t offset_ = 0;  // of the next block to read
};

}  // namespace quintaro::files
