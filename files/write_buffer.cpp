// The write buffer's blocks, the cut-back of a file that could not take a
// whole block, and the signals that writing must not raise.
#include "files/write_buffer.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>
#include <utility>

namespace quintaro::files {

namespace {

constexpr std::size_t kWriteBufferSize = 128 * 1024;

}  // namespace

WriteBuffer::WriteBuffer(OpenFile file) : file_(std::move(file)), buffer_(kWriteBufferSize) {}

void WriteBuffer::Write(std::string_view bytes, const FaultCheck& check) {
  ThrowIfFailed();
  while (!bytes.empty()) {
    const std::size_t n = std::min(buffer_.size() - used_, bytes.size());
    std::memcpy(buffer_.data() + used_, bytes.data(), n);
    used_ += n;
    bytes.remove_prefix(n);
    if (used_ == buffer_.size()) Flush(check);
  }
}

void WriteBuffer::MarkFailed(int16_t code) {
  failed_ = true;
  failure_ = code;
  used_ = 0;
}

void WriteBuffer::Flush(const FaultCheck& check) {
  if (used_ == 0) return;
  if (int16_t code = check.Code(Operation::kWrite, file_.name, written_)) {
    MarkFailed(code);
    Fail(code, file_.name, Operation::kWrite);
  }
  std::size_t done = 0;
  while (done < used_) {
    const std::uint8_t* from = buffer_.data() + done;
    ssize_t n = ::write(file_.fd, from, used_ - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      MarkFailed(FailureCodeFromErrno(err));
      // The file ends at its last complete line rather than in the middle
      // of one (not possible on a pipe or a device, where nothing is
      // truncated).
      if (written_ > lineEnd_) (void)::ftruncate(file_.fd, static_cast<off_t>(lineEnd_));
      FailErrno(err, file_.name, Operation::kWrite);
    }
    const auto sent = static_cast<std::size_t>(n);
    if (const void* lastLf = ::memrchr(from, '\n', sent)) {
      const auto upToLf = static_cast<const std::uint8_t*>(lastLf) - from + 1;
      lineEnd_ = written_ + static_cast<std::uint64_t>(upToLf);
    }
    done += sent;
    written_ += sent;
  }
  used_ = 0;
}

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

}  // namespace quintaro::files
