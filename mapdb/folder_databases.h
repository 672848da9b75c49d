// The databases of a folder, from one listing of its entries: the rule a
// check of a whole shelf follows, over the rule that finds one database's
// files (mapdb/database_files.h).
//
// A folder holds one database for every name that an index file NAME.NDX
// or a coordinate file NAME.LSF has, the case of the name ignored (as DOS
// media knew names): "roads.ndx" and "ROADS.LSF" are one database. Its
// files are found by the one rule, among the folder's entries equal to its
// files' names ignoring case:
//   - its index file is the one entry NAME.NDX; two of them ("dup.ndx"
//     beside "DUP.NDX") make it unclear which is meant (NameLookup::kSeveral
//     naming both), and none leaves the index file missing, named as the
//     partner of the coordinate file;
//   - its coordinate file is the index file's partner (FindPartner): as
//     given, else the one entry equal to it ignoring case;
//   - its parameter file is FindParameterFile's.
// A database named on its own (NAME, NAME.NDX or NAME.LSF in any case) is
// found as the converter finds it: FindDatabaseFiles for NAME, the named
// file and its partner otherwise.
//
// The folder is listed once and its entries grouped once by their names:
// each database is then looked up among its own few entries, so a folder
// of thousands of databases costs no more per database than a small one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "files/folder_listing.h"
#include "mapdb/database_files.h"

namespace quintaro::mapdb {

// A database of a folder and its files as found.
struct DatabaseInFolder {
  // The database's name: NAME as given, or the name of its index file (of
  // the first in byte order when there are two, of its coordinate file
  // when there is none) without the extension.
  std::string name;
  NameLookup index;
  NameLookup coordinates;
  std::optional<std::string> parameters;  // the path of its parameter file
  // Where the index file, the coordinate file and the parameter file found
  // stand among the entries of the folder's databases, in the order
  // ForEach visits them (FolderDatabases::ListingPlaces), for a view that
  // keeps more of each entry than its name; set by ForEach when found
  // there.
  std::optional<std::size_t> indexEntry;
  std::optional<std::size_t> coordinateEntry;
  std::optional<std::size_t> parametersEntry;
};

class FolderDatabases {
 public:
  // Over `folder`, listed now (Names()); the folder must outlive this.
  explicit FolderDatabases(files::FolderListing& folder);

  // Every database of the folder in turn, in the order of their names
  // ignoring case.
  void ForEach(const std::function<void(const DatabaseInFolder&)>& visit);

  // The database that `name`, an entry name or a name of the folder that
  // may not exist, names: NAME, NAME.NDX or NAME.LSF in any case.
  DatabaseInFolder Named(const std::string& name);

  // The entries of the folder's databases, in the order ForEach visits
  // them, by their places in the folder's Names(): what a view keeps of
  // each entry beside its name can be put in that order once, and then
  // read in it (DatabaseInFolder::indexEntry and coordinateEntry).
  std::span<const std::uint32_t> ListingPlaces() const { return places_; }

 private:
  // The entries of one name: its files' names without the extension, in
  // upper case, and where its entries stand in entries_.
  struct Group {
    std::string key;
    std::size_t first = 0;
    std::size_t count = 0;
  };

  files::FolderListing& folder_;
  std::vector<std::string> entries_;   // by name, then in byte order
  std::vector<std::uint32_t> places_;  // where each of entries_ stands in Names()
  std::vector<Group> groups_;          // by key
};

}  // namespace quintaro::mapdb
