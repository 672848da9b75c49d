// The walk from the names given to the databases they lead to.
#include "app/shelf_walk.h"

#include <algorithm>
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
    each_(at.folder, FolderOf(at.folder).Named(at.name));
  }
}

void ShelfWalk::WalkFolder(const std::string& path) {
  const files::FolderRead read = files::ReadFolder(path);
  if (!read.listed) {
    unlisted_(path, read.error);
    return;
  }
  const std::string folder = path.empty() || path.back() == '/' ? path : path + "/";
  std::vector<std::string> names;
  std::vector<std::string> subfolders;
  names.reserve(read.entries.size());
  for (const files::FolderEntry& entry : read.entries) {
    names.push_back(entry.name);
    // A folder named like a database file is that database's file, not a
    // shelf.
    if (recursive_ && entry.kind == files::EntryKind::kFolder &&
        !mapdb::DatabaseFileOf(entry.name)) {
      subfolders.push_back(entry.name);
    }
  }
  files::ListedFolder listing(folder, std::move(names));
  mapdb::FolderDatabases databases(listing);
  for (const mapdb::DatabaseInFolder& database : databases.All()) each_(folder, database);
  std::sort(subfolders.begin(), subfolders.end());
  for (const std::string& subfolder : subfolders) WalkFolder(folder + subfolder);
}

}  // namespace quintaro::app
