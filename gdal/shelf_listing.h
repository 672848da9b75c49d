// The listing of a shelf: its entries, once, from one pass over each
// folder, with the inode number of each regular file where the file
// system tells it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "mapdb/shelf_databases.h"

namespace quintaro::gdal {

// A shelf's listing: its entries, and the inode number of each that the
// listing gives as a regular file (0 for any other, and for all of them
// through VSI, which does not tell).
struct ShelfListing {
  std::vector<mapdb::ShelfEntry> entries;
  std::vector<std::uint64_t> fileInodes;
};

// The entries of the shelf `folder` (a path of the file system, or a
// /vsi... path, listed through VSI), with `recursive` those of its
// subfolders too; nullopt when the shelf itself cannot be listed.
std::optional<ShelfListing> ListShelf(const std::string& folder, bool recursive);

}  // namespace quintaro::gdal
