// The databases of a shelf: a folder, and with its subfolders when asked,
// listed once, its files paired by the one rule (mapdb/database_files.h).
// Pure logic over the listing, which each view makes its own way.
//
// Every index file (NAME.NDX in any case) is a database, paired with the
// coordinate file that FindPartner finds beside it; a coordinate file whose
// index FindPartner does not find is a database too, whose index is
// missing. The parameter file beside a database is FindParameterFile's.
// A database is named by its folder relative to the shelf and the base of
// its index file ("sub/ROADS"), or of its coordinate file when the index
// is missing; the databases come sorted by name, byte by byte (then by the
// index file's name), an order that stays the same from listing to listing
// of the same files.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "files/folder_listing.h"
#include "mapdb/database_files.h"

namespace quintaro::mapdb {

// A folder's names held in memory, from one listing: a name is there as
// given when the listing holds it, and the entries that may equal a name
// ignoring case are those of its case-folded key.
class ListedFolder final : public files::FolderListing {
 public:
  // `folder` is what PathOf puts before a name ("" or ending in '/').
  ListedFolder(std::string folder, std::vector<std::string> names);

  bool Has(const std::string& name) override { return exact_.count(name) != 0; }
  std::span<const std::string> Names() override { return names_; }
  std::span<const std::string> CaseCandidates(const std::string& name) override;
  std::string PathOf(const std::string& name) const override { return folder_ + name; }

 private:
  std::string folder_;
  std::vector<std::string> names_;
  std::unordered_set<std::string> exact_;
  std::unordered_map<std::string, std::vector<std::string>> folded_;
};

// A file of the shelf's listing: its path relative to the shelf ('/'
// between folders) and its size when the listing knows it.
struct ShelfFile {
  std::string path;
  std::optional<std::uint64_t> size;
};

struct ShelfDatabase {
  std::string name;    // relative to the shelf, without extension
  std::string folder;  // its folder relative to the shelf: "" or ending in '/'
  // Paths relative to the shelf; for a file not found, the name it would
  // have (kNone) or the two names that equal it (kSeveral).
  NameLookup index;
  NameLookup coordinates;
  NameLookup parameters;  // Exists() only when one was found
  std::optional<std::uint64_t> indexSize, coordinateSize;  // as listed
  bool Paired() const { return index.Exists() && coordinates.Exists(); }
};

// The databases among `files` (the shelf's files, not its folders).
std::vector<ShelfDatabase> ShelfDatabases(std::span<const ShelfFile> files);

}  // namespace quintaro::mapdb
