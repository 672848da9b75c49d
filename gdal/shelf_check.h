// The catalog's check of a shelf's database: the check of --check
// (mapdb/database_check.h) over the database's files, named in the report
// relative to the shelf. Files of the file system are read on the channels
// --check reads them on, the files of GDAL's virtual file systems through
// VSI; a failure is the file layer's, in --check's words.
#pragma once

#include <optional>
#include <string>

#include "mapdb/check_result.h"
#include "mapdb/database_check.h"
#include "mapdb/shelf_databases.h"

namespace quintaro::gdal {

// How the catalog says that a database whose index does not say its kind
// is given one.
constexpr const char* kCatalogKindHint = "open the shelf with KIND=G or KIND=C";

// The check of `database` of the shelf at `shelf` (a path through VSI).
mapdb::CheckResult CheckShelfDatabase(mapdb::DatabaseChecks& checks, const std::string& shelf,
                                      const mapdb::ShelfDatabase& database);

}  // namespace quintaro::gdal
