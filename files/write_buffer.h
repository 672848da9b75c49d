// A channel open for writing: bytes collected in a block buffer that leaves
// with write(2) when full and when the channel closes, never one system
// call per line.
//
// A failed write is never silent: the failure is thrown from the call that
// sent the block, the buffer's remaining bytes are dropped, and every later
// write fails with the same code, so that closing the channel afterwards
// (when the run stops) does not report it twice. A file that could not take
// all of a block is cut back to its last complete line.
#pragma once

#include <fcntl.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "files/fault_check.h"
#include "files/open_file.h"

namespace quintaro::files {

class WriteBuffer {
 public:
  // Created empty, truncated when it exists.
  static constexpr OpenRequest kOpen{O_WRONLY | O_CREAT | O_TRUNC, 0666, false, FileKind::kAny};
  // Created new: an existing name (a symbolic link included, which is never
  // followed) fails the open.
  static constexpr OpenRequest kOpenNew{O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666, false,
                                        FileKind::kAny};

  explicit WriteBuffer(OpenFile file);

  const OpenFile& File() const { return file_; }
  bool Failed() const { return failed_; }
  // Bytes in the file so far.
  std::uint64_t Written() const { return written_; }

  // Each block that leaves (a full buffer, or what is left at Flush) is
  // first put to `check` with the bytes written before it. Write, FreeSpace
  // and Wrote fail with the buffer's code once it has failed.
  void Write(std::string_view bytes, const FaultCheck& check);
  // The free end of the buffer, for a writer that builds its lines in
  // place, and the count of bytes it put there.
  std::span<char> FreeSpace() {
    ThrowIfFailed();
    return {reinterpret_cast<char*>(buffer_.data()) + used_, buffer_.size() - used_};
  }
  void Wrote(std::size_t bytes, const FaultCheck& check) {
    ThrowIfFailed();
    used_ += std::min(bytes, buffer_.size() - used_);
    if (used_ == buffer_.size()) Flush(check);
  }
  // Sends what the buffer holds, if anything.
  void Flush(const FaultCheck& check);

 private:
  void ThrowIfFailed() const {
    if (failed_) Fail(failure_, file_.name, Operation::kWrite);
  }
  // Records the failure and drops what the buffer holds.
  void MarkFailed(int16_t code);

  OpenFile file_;
  std::vector<std::uint8_t> buffer_;
  std::size_t used_ = 0;         // buffer_[0, used_) waits to be written
  std::uint64_t written_ = 0;
  std::uint64_t lineEnd_ = 0;    // bytes in the file up to its last complete line
  bool failed_ = false;
  int16_t failure_ = 0;          // the code the failed buffer reported
};

// Makes writing to a pipe with no reader, or beyond a file-size limit, come
// back as an error from write(2), to be reported with its code, instead of
// killing the process with a signal. Leaves a handler that someone set alone.
void IgnoreWriteSignals();

}  // namespace quintaro::files
