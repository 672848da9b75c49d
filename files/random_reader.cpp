// The random reader's size and reads.
#include "files/random_reader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace quintaro::files {

RandomReader RandomReader::Listed(OpenFile file, const FileIdentity& listed,
                                  std::span<std::uint8_t> first) {
  ssize_t n = 0;
  do {
    n = ::pread(file.fd, first.data(), first.size(), 0);
  } while (n < 0 && errno == EINTR);
  // With an 81920-byte buffer, 5000 bytes read are the whole file and its size. Exactly 81920
  // bytes prove nothing about the end, so fstat is asked.
  const bool whole = n >= 0 && static_cast<std::size_t>(n) < first.size();
  if (whole) {
    file.status = {static_cast<std::uint64_t>(n), listed.device, listed.inode};
  } else {
    TakeStatus(file, FileKind::kRegular);
  }
  RandomReader reader(std::move(file));
  // After a failed read n is -1, first_ stays empty and the first ReadAt goes to pread.
  if (n > 0) reader.first_ = first.first(static_cast<std::size_t>(n));
  reader.firstWhole_ = whole;
  return reader;
}

std::uint64_t RandomReader::Size() {
  // Only the first call answers from the open; later ones see a file that has grown or shrunk.
  if (!sizeAsked_) {
    sizeAsked_ = true;
    return file_.status.size;
  }
  struct stat st {};
  if (::fstat(file_.fd, &st) != 0) FailErrno(errno, file_.name, Operation::kRead);
  return static_cast<std::uint64_t>(st.st_size);
}

std::size_t RandomReader::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out,
                                 const FaultCheck& check) {
  check.Check(Operation::kRead, file_.name, offset);
  // firstWhole_ is tested too, because an empty file leaves first_ empty yet is known whole. Both
  // are cleared whether or not this read can use them, so later reads go to the file.
  if (firstWhole_ || !first_.empty()) {
    const std::span<const std::uint8_t> first = first_;
    const bool whole = firstWhole_;
    first_ = {};
    firstWhole_ = false;
    // The offset is compared first so that the subtraction cannot wrap. With 5000 bytes that are
    // the whole file, 1000 asked at 4500 return 500; if more might follow, the same request goes
    // to pread.
    if (offset <= first.size() && (whole || out.size() <= first.size() - offset)) {
      const std::size_t n = std::min<std::size_t>(out.size(), first.size() - offset);
      if (n > 0) std::memcpy(out.data(), first.data() + offset, n);
      return n;
    }
  }
  // An offset beyond what off_t reaches is beyond the end of any file.
  if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return 0;
  std::size_t got = 0;
  // pread may return less than asked before the end, so reading goes on from offset + got until
  // `out` is full or a read gives 0.
  while (got < out.size()) {
    ssize_t n = ::pread(file_.fd, out.data() + got, out.size() - got,
                        static_cast<off_t>(offset + got));
    if (n < 0) {
      if (errno == EINTR) continue;
      FailErrno(errno, file_.name, Operation::kRead);
    }
    if (n == 0) break;  // the end of the file
    got += static_cast<std::size_t>(n);
  }
  return got;
}

}  // namespace quintaro::files
