// A DORVA database read through VSI.
#include "gdal/vsi_database.h"

#include <cassert>
#include <limits>
#include <utility>

#include "gdal/printable.h"

namespace quintaro::gdal {

namespace {

// The item field is a 32-bit integer: an index file of more than 2^31
// items (a file beyond 40 GB) is read up to there.
constexpr std::int64_t kLastItemNumber = std::numeric_limits<std::int32_t>::max();

}  // namespace

mapdb::HeaderStatus VsiDatabase::OpenIndex(mapdb::IndexHeader& out) {
  // Both files must open before anything is read. In a pool with room for one file, opening the
  // coordinate file closes the index file, and its next read opens it again.
  if (!indexFile_.Open(files_.indexPath, files_.pool) ||
      !coordinateFile_.Open(files_.coordinatePath, files_.pool)) {
    return mapdb::HeaderStatus::kReadFailed;
  }
  mapdb::Opened<mapdb::DatabaseIndex> opened =
      mapdb::ReadIndexHeader(indexFile_, coordinateFile_);
  if (opened.status != mapdb::HeaderStatus::kRead) return opened.status;
  // Kept for ReadHeader, which goes on from this index; a status other than kRead leaves both
  // index_ and `out` untouched.
  index_.emplace(std::move(*opened.next));
  out = index_->Header();
  return opened.status;
}

mapdb::HeaderStatus VsiDatabase::ReadHeader() {
  assert(index_.has_value());  // after OpenIndex read the index header
  // files_ is a reference, so a kind that the caller sets after OpenIndex is the one seen here.
  // The call consumes the index, hence the reset: another ReadHeader needs OpenIndex first, even
  // after a failure.
  mapdb::Opened<mapdb::Database> opened = std::move(*index_).ReadHeader(files_.kind);
  index_.reset();
  if (opened.status != mapdb::HeaderStatus::kRead) return opened.status;
  database_.emplace(std::move(*opened.next));
  lastItem_ = database_->IndexItems();
  // An index file of 2147483650 items gives a lastItem_ of 2147483647; the item reader gets the
  // same limit.
  if (lastItem_ > kLastItemNumber) {
    CPLDebug("DORVA", "%s: items after %lld are not read", files_.indexPath.c_str(),
             static_cast<long long>(kLastItemNumber));
    lastItem_ = kLastItemNumber;
  }
  if (files_.kind == mapdb::DatabaseKind::kGeodetic && files_.parameters) {
    // The set-up runs here, not on the first point read.
    projection_ = projlib::Projection(*files_.parameters);
    // The set-up comes before the item reader is made with this projection, and its messages go to
    // messages_.
    projection_.SetUp(messages_);
    items_.emplace(*database_, projection_, messages_, kLastItemNumber);
  } else {
    items_.emplace(*database_, kLastItemNumber);
  }
  return opened.status;
}

bool VsiDatabase::Open() {
  mapdb::IndexHeader index;
  // The kind is the dataset's, chosen when it opened.
  if (OpenIndex(index) != mapdb::HeaderStatus::kRead ||
      ReadHeader() != mapdb::HeaderStatus::kRead) {
    CPLError(CE_Failure, CPLE_FileIO, "DORVA: cannot read the header of %s",
             files_.indexPath.c_str());
    return false;
  }
  return true;
}

bool VsiDatabase::LoadPoints() {
  mapdb::ItemReader& item = *items_;
  // Cleared first, so that a failed load does not leave the count of the item before.
  implausible_ = 0;
  if (!item.LoadPoints()) return false;
  const mapdb::LoadedPoints& loaded = item.Loaded();
  // Lacking points are no failure: with 3 of 5 points held, the item is warned about, keeps its 3
  // and the result is still true.
  if (loaded.Damaged()) {
    warnings_.Warn({kMissingPointsWarning, item.Item()},
                   "%s: item %lld has %d of its %d points in the coordinate file; the missing "
                   "points are left out",
                   PrintableName(files_.indexPath).c_str(), static_cast<long long>(item.Item()),
                   loaded.held, loaded.count);
  }
  implausible_ = item.ImplausiblePoints();
  if (implausible_ > 0) {
    warnings_.Warn({kImplausiblePointsWarning, item.Item()},
                   "%s: item %lld has %d implausible point%s (a coordinate that is no finite "
                   "number, a latitude beyond 90 degrees, or a point farther outside the box of "
                   "the map's corners than the box is wide or high)",
                   PrintableName(files_.indexPath).c_str(), static_cast<long long>(item.Item()),
                   implausible_, implausible_ == 1 ? "" : "s");
  }
  return true;
}

}  // namespace quintaro::gdal
