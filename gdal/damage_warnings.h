// The warnings of one dataset about damaged items: one CE_Warning per item
// of which the coordinate file holds only some points, naming the database,
// the item and how many of its points the file holds, however often the
// item is read (each layer, the count, GetFeature). After kMaxDamageWarnings
// items one more warning says that further ones are left out.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "mapdb/database.h"

namespace quintaro::gdal {

constexpr int kMaxDamageWarnings = 10;

class DamageWarnings {
 public:
  void DamagedItem(const std::string& database, std::int64_t item,
                   const mapdb::LoadedPoints& points);

 private:
  std::set<std::int64_t> warned_;  // at most kMaxDamageWarnings items
  bool leftOut_ = false;
};

}  // namespace quintaro::gdal
