// A database of a shelf checked as --check checks one
// (mapdb/check_report.h): its two files read by sources that throw the
// file layer's failures, named in the report relative to the shelf. Files
// of the file system are read on the channels --check reads them on, the
// files of GDAL's virtual file systems through VSI.
#pragma once

#include <optional>
#include <string>

#include "mapdb/check_report.h"
#include "mapdb/records.h"

namespace quintaro::gdal {

// `indexPath` and `coordinatePath` are opened; `indexName` and
// `coordinateName` name them in the report.
mapdb::CheckReport CheckShelfDatabase(const std::string& database,
                                      const std::string& indexPath,
                                      const std::string& coordinatePath,
                                      const std::string& indexName,
                                      const std::string& coordinateName,
                                      std::optional<mapdb::DatabaseKind> givenKind);

}  // namespace quintaro::gdal
