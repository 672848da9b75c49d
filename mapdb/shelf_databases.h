// The databases of a shelf: a folder, and with its subfolders when asked,
// listed once, its files paired by the one rule (mapdb/database_files.h).
// Pure logic over the listing, which each view makes its own way.
//
// A folder holds one database for every name that an index file NAME.NDX
// or a coordinate file NAME.LSF has, the case of the name ignored: its
// index file is the one entry of the name with the index extension (two
// make it unclear which is meant: kSeveral, naming both; none leaves it
// missing, named as the coordinate file's partner); its coordinate file is
// the index file's partner (FindPartner among the name's entries); its
// parameter file is FindParameterFile's. A database is named by its folder
// relative to the shelf and its index file's name without the extension
// ("sub/ROADS"; its coordinate file's when it has no index file).
//
// The order, the same from listing to listing of the same files: a
// folder's own databases by their names ignoring case, then each of its
// subfolders in byte order, the same way. A folder named like a database
// file (X.NDX) is that database's file, not a subfolder.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "files/folder_listing.h"
#include "mapdb/database_files.h"

namespace quintaro::mapdb {

// An entry of the shelf's listing: its path relative to the shelf ('/'
// between folders) and whether it is a folder.
struct ShelfEntry {
  std::string path;
  bool folder = false;
};

struct ShelfDatabase {
  std::string name;    // relative to the shelf, without extension
  std::string folder;  // its folder relative to the shelf: "" or ending in '/'
  // Paths relative to the shelf; for a file not found, the name it would
  // have (kNone) or the two entries that match it (kSeveral).
  NameLookup index;
  NameLookup coordinates;
  std::optional<std::string> parameters;
  bool Paired() const { return index.Exists() && coordinates.Exists(); }
};

// The databases among `entries` (the whole listing, folders included);
// with `recursive`, those of the subfolders too.
std::vector<ShelfDatabase> ShelfDatabases(std::span<const ShelfEntry> entries, bool recursive);

}  // namespace quintaro::mapdb
