// The catalog's check of a shelf's databases: the check of --check
// (mapdb/database_check.h) over each database's files, named in the report
// relative to the shelf, and the reading of their parameter files. Files
// of the file system are read on the channels --check reads them on, the
// files of GDAL's virtual file systems through VSI; a failure is the file
// layer's, in --check's words.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "files/channels.h"
#include "files/folder_read.h"
#include "files/listed_files.h"
#include "mapdb/check_result.h"
#include "mapdb/database_check.h"
#include "mapdb/shelf_databases.h"
#include "projlib/parameters.h"

namespace quintaro::gdal {

// How the catalog says that a database whose index does not say its kind
// is given one.
constexpr const char* kCatalogKindHint = "open the shelf with KIND=G or KIND=C";

// Whether the shelf at `path` (through VSI) lies in the file system, read
// by VSI's plain file handler, rather than in one of GDAL's virtual file
// systems (/vsizip/, /vsimem/, ...).
bool ShelfOnFileSystem(const std::string& path);

// The checks of a shelf's databases, each database checked once. A shelf
// of the file system is read on the channels as --check reads a walked
// folder: each folder held open while its databases are checked (one at a
// time, in the order of the databases), its files opened by their entries
// in it, without fstat(2) where the shelf's listing told that an entry is
// a regular file and gave its inode number (files/listed_files.h).
class ShelfChecks {
 public:
  // `shelf` is the shelf's path through VSI; `fileInodes` the inode number
  // of each entry of its listing (mapdb::ShelfDatabases' `entries`), 0
  // where the listing tells nothing (empty: nothing at all).
  ShelfChecks(std::string shelf, mapdb::CheckAsked asked, std::vector<std::uint64_t> fileInodes);
  ~ShelfChecks();
  ShelfChecks(const ShelfChecks&) = delete;
  ShelfChecks& operator=(const ShelfChecks&) = delete;

  // The check of `database`, its paths relative to the shelf.
  mapdb::CheckResult Check(const mapdb::ShelfDatabase& database);

  // Reads the parameter file of `database` (at `path` through VSI) with
  // `read`, on the channels, when the shelf lies in the file system and
  // its listing gave the file as a regular file. A read that fails ends
  // the file, as a read through VSI does. false when the file is not read
  // here: the caller reads it through VSI.
  bool ReadParameters(const mapdb::ShelfDatabase& database, const std::string& path,
                      const std::function<void(projlib::ParameterSource&)>& read);

 private:
  // Holds `folder` ("" or ending in '/', relative to the shelf) open, with
  // what the listing tells of its files.
  void Hold(const std::string& folder);

  std::string shelf_;
  bool onFileSystem_;
  mapdb::DatabaseChecks checks_;
  std::vector<std::uint64_t> fileInodes_;
  files::Channels channels_;
  // The folder held open now, and what the listing tells of its files.
  std::optional<std::string> folder_;
  std::unique_ptr<files::HeldFolder> held_;
  std::unique_ptr<files::ListedFiles> listed_;
};

}  // namespace quintaro::gdal
