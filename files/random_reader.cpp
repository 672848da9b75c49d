// The random reader's size and reads.
#include "files/random_reader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

namespace quintaro::files {

std::uint64_t RandomReader::Size() {
  if (!sizeAsked_) {
    sizeAsked_ = true;
    return file_.status.size;
  }
  struct stat st {};
  if (::fstat(file_.fd, &st) != 0) FailErrno(errno, file_.name, Operation::kRead);
  return static_cast<std::uint64_t>(st.st_size);
}

std::size_t RandomReader::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out,
                                 const FaultCheck& check) const {
  check.Check(Operation::kRead, file_.name, offset);
  // An offset beyond what off_t reaches is beyond the end of any file.
  if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return 0;
  std::size_t got = 0;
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
