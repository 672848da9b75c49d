// The databases of a shelf: a folder, and with its subfolders when asked,
// from one listing of each, found by the rule of a check of a folder
// (mapdb/folder_databases.h): a database for every name that an index or
// coordinate file has, the case of the name ignored. Pure logic over the
// listing, which each view makes its own way.
//
// The order, the same from listing to listing of the same files, is the
// check's: a folder's own databases by their names ignoring case, then
// each of its subfolders in byte order, the same way. A folder named like
// a database file (X.NDX) is that database's file, not a subfolder.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "mapdb/database_files.h"
#include "mapdb/folder_databases.h"

namespace quintaro::mapdb {

// An entry of the shelf's listing: its path relative to the shelf ('/'
// between folders) and whether it is a folder.
struct ShelfEntry {
  std::string path;
  bool folder = false;
};

struct ShelfDatabase {
  // Its folder relative to the shelf ("" or ending in '/'), and the
  // database as found there, its paths relative to the shelf.
  std::string folder;
  DatabaseInFolder found;
  std::string Name() const { return folder + found.name; }
  // Where its index file, its coordinate file and its parameter file
  // stand among the entries of the listing (their places in
  // ShelfDatabases' `entries`), when found there: for a view that keeps
  // more of each entry than its path.
  std::optional<std::size_t> indexEntry;
  std::optional<std::size_t> coordinateEntry;
  std::optional<std::size_t> parametersEntry;
  bool Paired() const { return found.index.Exists() && found.coordinates.Exists(); }
};

// The databases among `entries` (the whole listing, folders included);
// with `recursive`, those of the subfolders too.
std::vector<ShelfDatabase> ShelfDatabases(std::span<const ShelfEntry> entries, bool recursive);

}  // namespace quintaro::mapdb
