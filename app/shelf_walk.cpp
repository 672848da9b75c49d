// The walk from the names given to the databases they lead to.
#include "app/shelf_walk.h"

#include <fcntl.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "files/folder_listing.h"
#include "files/folder_read.h"
#include "mapdb/database_files.h"

namespace quintaro::app {

struct ShelfWalk::NamedFolder {
  explicit NamedFolder(const std::string& folder) : listing(folder), databases(listing) {}
  files::PosixFolder listing;
  mapdb::FolderDatabases databases;
};

ShelfWalk::ShelfWalk(bool recursive, Each each, Unlisted unlisted)
    : recursive_(recursive), each_(std::move(each)), unlisted_(std::move(unlisted)) {}

ShelfWalk::~ShelfWalk() = default;

mapdb::FolderDatabases& ShelfWalk::FolderOf(const std::string& folder) {
  std::unique_ptr<NamedFolder>& named = folders_[folder];
  if (!named) named = std::make_unique<NamedFolder>(folder);
  return named->databases;
}

void ShelfWalk::Walk(const std::string& name) {
  const files::PathInFolder at = files::SplitPath(name);
  if (!mapdb::DatabaseFileOf(at.name) && files::IsFolder(name)) {
    WalkFolder(name);
  } else {
    each_(at.folder, AT_FDCWD, nullptr, FolderOf(at.folder).Named(at.name));
  }
}

void ShelfWalk::WalkFolder(const std::string& path) {
  files::FolderRead read = files::ReadFolder(path);
  if (!read.listed) {
    unlisted_(path, read.error);
    return;
  }
  const std::string folder = path.empty() || path.back() == '/' ? path : path + "/";
  // A folder named like a database file is that database's file, not a
  // shelf.
  std::vector<std::string> subfolders;
  for (std::size_t i = 0; recursive_ && i < read.names.size(); ++i) {
    if (read.kinds[i] == files::EntryKind::kFolder && !mapdb::DatabaseFileOf(read.names[i])) {
      subfolders.push_back(read.names[i]);
    }
  }
  files::ListedFolder listing(folder, std::move(read.names));
  mapdb::FolderDatabases databases(listing);
  const files::HeldFolder held(path);
  // The inode numbers put in the order the databases are visited in, so
  // that they are read one after another.
  const std::span<const std::uint32_t> places = databases.ListingPlaces();
  std::vector<std::uint64_t> fileInodes(places.size());
  for (std::size_t i = 0; i < places.size(); ++i) fileInodes[i] = read.fileInodes[places[i]];
  const files::ListedFiles listed(fileInodes, held.Descriptor());
  databases.ForEach([&](const mapdb::DatabaseInFolder& database) {
    each_(folder, held.Descriptor(), &listed, database);
  });
  std::sort(subfolders.begin(), subfolders.end());
  for (const std::string& subfolder : subfolders) WalkFolder(folder + subfolder);
}

}  // namespace quintaro::app
