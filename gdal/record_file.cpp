// Fixed-length records through VSI with a read-ahead block.
#include "gdal/record_file.h"

#include <algorithm>
#include <cstring>

#include "cpl_error.h"

namespace quintaro::gdal {

namespace {

// A block holds a whole number of records of either kind (8, 16 and 20
// bytes divide it), so a record never straddles two blocks.
constexpr std::uint64_t kBlockSize = 80 * 1024;

}  // namespace

// Open leaves the handle set when its seek fails, so that case is closed here too.
RecordFile::~RecordFile() {
  if (file_ != nullptr) VSIFCloseL(file_);
}

// recordLength must be above zero and divide kBlockSize: RecordsHeld divides by it, and Record
// hands out a pointer that has to stay within one block.
bool RecordFile::Open(const std::string& path, int recordLength) {
  file_ = VSIFOpenL(path.c_str(), "rb");
  if (file_ == nullptr) {
    CPLError(CE_Failure, CPLE_OpenFailed, "DORVA: cannot open %s", path.c_str());
    return false;
  }
  path_ = path;
  recordLength_ = static_cast<std::uint64_t>(recordLength);
  if (VSIFSeekL(file_, 0, SEEK_END) != 0) {
    CPLError(CE_Failure, CPLE_FileIO, "DORVA: cannot read %s", path.c_str());
    return false;
  }
  size_ = VSIFTellL(file_);
  block_.assign(kBlockSize, 0);
  zeros_.assign(recordLength_, 0);
  blockStart_ = 0;
  // Zero means that no block is loaded, which makes the first Record call read one.
  blockBytes_ = 0;
  return true;
}

std::uint64_t RecordFile::RecordsHeld() const {
  // Rounds up: 45 bytes in records of 20 give (45 + 19) / 20 = 3, the last one short.
  return (size_ + recordLength_ - 1) / recordLength_;
}

bool RecordFile::Fill(std::uint64_t offset) {
  blockStart_ = offset - offset % kBlockSize;
  // Record passes only offsets inside the file, so this unsigned difference stays above zero.
  const std::uint64_t wanted = std::min<std::uint64_t>(kBlockSize, size_ - blockStart_);
  // Cleared before the read, so that after a failure the half-filled block is not served and the
  // next Record tries again.
  blockBytes_ = 0;
  if (VSIFSeekL(file_, blockStart_, SEEK_SET) != 0 ||
      VSIFReadL(block_.data(), 1, wanted, file_) != wanted) {
    CPLError(CE_Failure, CPLE_FileIO, "DORVA: cannot read %s at byte %llu", path_.c_str(),
             static_cast<unsigned long long>(blockStart_));
    return false;
  }
  // Clears what an earlier block left behind the file's last bytes; a short last record thus ends
  // in zeros.
  std::fill(block_.begin() + static_cast<std::ptrdiff_t>(wanted), block_.end(), 0);
  blockBytes_ = wanted;
  return true;
}

const std::uint8_t* RecordFile::Record(std::int64_t record) {
  if (record < 1 || static_cast<std::uint64_t>(record) > RecordsHeld()) return zeros_.data();
  const std::uint64_t offset = (static_cast<std::uint64_t>(record) - 1) * recordLength_;
  if (blockBytes_ == 0 || offset < blockStart_ || offset >= blockStart_ + blockBytes_) {
    if (!Fill(offset)) return nullptr;
  }
  return block_.data() + (offset - blockStart_);
}

}  // namespace quintaro::gdal
