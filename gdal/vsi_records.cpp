// The files of a database through VSI.
#include "gdal/vsi_records.h"

#include "cpl_error.h"
#include "cpl_vsi_error.h"
#include "gdal/printable.h"
#include "gdal/vsi_file_pool.h"

namespace quintaro::gdal {

VSILFILE* OpenForReading(const std::string& path, std::string& reason) {
  VSIErrorReset();
  VSILFILE* file = VSIFOpenExL(path.c_str(), "rb", TRUE);
  reason.clear();
  if (file != nullptr) return file;
  // VSI says "PATH: REASON" for a file of the file system; keep the reason.
  std::string said = VSIGetLastErrorNo() != VSIE_None ? VSIGetLastErrorMsg() : "";
  const std::string prefix = path + ": ";
  if (said.compare(0, prefix.size(), prefix) == 0) said.erase(0, prefix.size());
  reason = said;
  VSIErrorReset();
  return nullptr;
}

std::string WithReason(const std::string& text, const std::string& reason) {
  return reason.empty() ? text : text + ": " + PrintableBytes(reason);
}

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
    std::string reason;
    file_ = OpenForReading(path_, reason);
    if (file_ == nullptr) {
      CPLError(CE_Failure, CPLE_OpenFailed, "DORVA: %s",
               WithReason("cannot open " + PrintableName(path_), reason).c_str());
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
