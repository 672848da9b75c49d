// The files of a database through VSI.
#include "gdal/vsi_records.h"

#include "cpl_error.h"
#include "gdal/vsi_file_pool.h"

namespace quintaro::gdal {

VsiRecords::~VsiRecords() {
  if (pool_ != nullptr) pool_->Forget(*this);
  if (file_ != nullptr) VSIFCloseL(file_);
}

bool VsiRecords::Open(const std::string& path, VsiFilePool* pool) {
  path_ = path;
  pool_ = pool;
  return Ready();
}

bool VsiRecords::Ready() {
  if (pool_ != nullptr) return pool_->Use(*this);
  if (file_ == nullptr) {
    file_ = VSIFOpenL(path_.c_str(), "rb");
    if (file_ == nullptr) {
      CPLError(CE_Failure, CPLE_OpenFailed, "DORVA: cannot open %s", path_.c_str());
      return false;
    }
  }
  return true;
}

std::optional<std::uint64_t> VsiRecords::Size() {
  if (!Ready() || VSIFSeekL(file_, 0, SEEK_END) != 0) {
    CPLError(CE_Failure, CPLE_FileIO, "DORVA: cannot read %s", path_.c_str());
    return std::nullopt;
  }
  return VSIFTellL(file_);
}

std::optional<std::size_t> VsiRecords::Read(std::uint64_t offset, std::span<std::uint8_t> out) {
  if (!Ready() || VSIFSeekL(file_, offset, SEEK_SET) != 0) {
    CPLError(CE_Failure, CPLE_FileIO, "DORVA: cannot read %s at byte %llu", path_.c_str(),
             static_cast<unsigned long long>(offset));
    return std::nullopt;
  }
  // A short read is where the file ends, or a reader that returns less
  // than asked (GDAL's deflate reader): the model reads on until a read
  // returns nothing.
  return VSIFReadL(out.data(), 1, out.size(), file_);
}

}  // namespace quintaro::gdal
