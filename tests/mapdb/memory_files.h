// The two files of a database in memory, for the model's tests: a
// ByteSource that can hand out short reads, lose its tail part-way and
// fail, and the bytes of a DorvaDatabase description.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "files/byte_source.h"
#include "tests/support/dorva_writer.h"
#include "tests/support/temp_dir.h"

namespace quintaro::testsupport {

// A file in memory. It may hand out at most `readLimit` bytes a read (as a
// compressed stream does), lose its tail after `shrinkAfterReads` reads
// while its size still says otherwise until asked again, and fail every
// read from `failFrom` on.
class MemorySource final : public files::ByteSource {
 public:
  explicit MemorySource(std::string bytes) : bytes_(std::move(bytes)) {}

  std::size_t readLimit = std::numeric_limits<std::size_t>::max();
  int shrinkAfterReads = -1;
  std::size_t shrinkTo = 0;
  std::uint64_t failFrom = std::numeric_limits<std::uint64_t>::max();
  int reads = 0;

  std::optional<std::uint64_t> Size() override { return bytes_.size(); }
  std::optional<std::size_t> Read(std::uint64_t offset, std::span<std::uint8_t> out) override {
    if (reads++ == shrinkAfterReads) bytes_.resize(std::min(bytes_.size(), shrinkTo));
    if (offset >= failFrom) return std::nullopt;
    if (offset >= bytes_.size()) return 0;
    const std::size_t n =
        std::min({out.size(), readLimit, static_cast<std::size_t>(bytes_.size() - offset)});
    std::memcpy(out.data(), bytes_.data() + offset, n);
    return n;
  }

 private:
  std::string bytes_;
};

struct Files {
  MemorySource index;
  MemorySource coordinates;
};

inline Files Bytes(const DorvaDatabase& db) {
  TempDir dir;
  db.Write(dir / "DB");
  return {MemorySource(ReadFileBytes(dir / "DB.NDX")),
          MemorySource(ReadFileBytes(dir / "DB.LSF"))};
}

}  // namespace quintaro::testsupport
