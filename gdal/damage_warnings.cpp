// Warnings about damaged items, one per item, capped.
#include "gdal/damage_warnings.h"

#include "cpl_error.h"

namespace quintaro::gdal {

// Warns of an item at its first damaged reading and remembers its number in warned_, which stops
// growing at ten. An eleventh item is not remembered, so leftOut_ is what keeps it and later ones
// from repeating the closing warning; the ten remembered items return early.
void DamageWarnings::DamagedItem(const std::string& database, std::int64_t item,
                                 const mapdb::LoadedPoints& points) {
  if (warned_.count(item) != 0) return;
  if (warned_.size() < static_cast<std::size_t>(kMaxDamageWarnings)) {
    warned_.insert(item);
    CPLError(CE_Warning, CPLE_FileIO,
             "DORVA: %s: item %lld has %d of its %d points in the coordinate file; the "
             "missing points are left out",
             database.c_str(), static_cast<long long>(item), points.held, points.count);
    return;
  }
  if (!leftOut_) {
    leftOut_ = true;
    CPLError(CE_Warning, CPLE_FileIO,
             "DORVA: %s: more items have points missing from the coordinate file; further "
             "warnings about them are left out",
             database.c_str());
  }
}

}  // namespace quintaro::gdal
