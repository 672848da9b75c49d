// The catalog's check of a shelf's database: the check of --check
// (mapdb/database_check.h) over the database's files, named in the report
// relative to the shelf. Files of the file system are read on the channels
// --check reads them on, the files of GDAL's virtual file systems through
// VSI; a failure is the file layer's, in --check's words.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "files/folder_read.h"

#include "mapdb/check_result.h"
#include "mapdb/database_check.h"
#include "mapdb/shelf_databases.h"

namespace quintaro::gdal {

// How the catalog says that a database whose index does not say its kind
// is given one.
constexpr const char* kCatalogKindHint = "open the shelf with KIND=G or KIND=C";

// The folders of a shelf of the file system held open, one at a time, so
// that their files are opened by their entries in them (as --check opens a
// walked folder's).
class HeldFolders {
 public:
  explicit HeldFolders(std::string shelf) : shelf_(std::move(shelf)) {}
  // The descriptor of `folder` ("" or ending in '/', relative to the
  // shelf), AT_FDCWD when it cannot be held or lies in a virtual file
  // system.
  int Descriptor(const std::string& folder);

 private:
  std::string shelf_;
  std::string folder_;
  std::unique_ptr<files::HeldFolder> held_;
};

// The check of `database` of the shelf at `shelf` (a path through VSI).
mapdb::CheckResult CheckShelfDatabase(mapdb::DatabaseChecks& checks, HeldFolders& held,
                                      const std::string& shelf,
                                      const mapdb::ShelfDatabase& database);

}  // namespace quintaro::gdal
