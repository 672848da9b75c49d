// A bounded pool of open VSI files.
#include "gdal/vsi_file_pool.h"

#include <algorithm>

#include "cpl_error.h"
#include "cpl_vsi.h"
#include "gdal/printable.h"
#include "gdal/vsi_records.h"

namespace quintaro::gdal {

bool VsiFilePool::Use(VsiRecords& records) {
  // The clock counts uses, not time. With room for two files and the uses A, B, A, C, the stamps
  // are A 3 and B 2, so B is closed for C.
  records.lastUse_ = ++clock_;
  if (records.file_ != nullptr) return true;
  // The second test keeps min_element off an empty list: a capacity of 0 still opens one file at a
  // time.
  if (open_.size() >= capacity_ && !open_.empty()) {
    const auto oldest = std::min_element(
        open_.begin(), open_.end(),
        [](const VsiRecords* a, const VsiRecords* b) { return a->lastUse_ < b->lastUse_; });
    VSIFCloseL((*oldest)->file_);
    (*oldest)->file_ = nullptr;
    open_.erase(oldest);
  }
  std::string reason;
  records.file_ = OpenForReading(records.path_, reason);
  if (records.file_ == nullptr) {
    CPLError(CE_Failure, CPLE_OpenFailed, "DORVA: %s",
             WithReason("cannot open " + PrintableName(records.path_), reason).c_str());
    return false;
  }
  open_.push_back(&records);
  return true;
}

// Closes nothing, since the destructor of `records` does that; a file the pool has already closed
// is not in the list.
void VsiFilePool::Forget(VsiRecords& records) {
  const auto it = std::find(open_.begin(), open_.end(), &records);
  if (it != open_.end()) open_.erase(it);
}

}  // namespace quintaro::gdal
