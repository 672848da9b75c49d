// The text reader's block buffer and its refill.
#include "files/text_reader.h"

#include <unistd.h>

#include <cerrno>
#include <utility>

namespace quintaro::files {

namespace {

constexpr std::size_t kReadBufferSize = 64 * 1024;

}  // namespace

TextReader::TextReader(OpenFile file) : file_(std::move(file)), buffer_(kReadBufferSize) {}

int TextReader::ReadByte(const FaultCheck& check) {
  if (next_ == end_ && (eof_ || !Refill(check))) return -1;
  // Bytes are unsigned, so 0xFF comes back as 255, distinct from -1.
  return buffer_[next_++];
}

bool TextReader::Refill(const FaultCheck& check) {
  // Stays outside the loop, so a read retried after EINTR is not checked twice.
  check.Check(Operation::kRead, file_.name, offset_);
  ssize_t n;
  while ((n = ::read(file_.fd, buffer_.data(), buffer_.size())) < 0) {
    if (errno != EINTR) FailErrno(errno, file_.name, Operation::kRead);
  }
  next_ = 0;
  end_ = static_cast<std::size_t>(n);
  offset_ += static_cast<std::uint64_t>(n);
  // A short block is not the end: 10 bytes set end_ to 10, and only a later read of 0 sets eof_.
  eof_ = end_ == 0;
  return !eof_;
}

}  // namespace quintaro::files
