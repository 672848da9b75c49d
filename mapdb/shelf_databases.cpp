// The databases of a shelf's listing, folder by folder.
#include "mapdb/shelf_databases.h"

#include <algorithm>
#include <map>
#include <utility>

#include "files/folder_listing.h"

namespace quintaro::mapdb {

namespace {

struct Folder {
  std::vector<std::string> names;
  std::vector<std::string> subfolders;
};

void Walk(const std::string& path, std::map<std::string, Folder>& folders, bool recursive,
          std::vector<ShelfDatabase>& out) {
  const auto it = folders.find(path);
  if (it == folders.end()) return;
  files::ListedFolder listing(path, it->second.names);
  FolderDatabases databases(listing);
  databases.ForEach([&](const DatabaseInFolder& found) { out.push_back({path, found}); });
  if (!recursive) return;
  std::vector<std::string> subfolders = it->second.subfolders;
  std::sort(subfolders.begin(), subfolders.end());
  for (const std::string& subfolder : subfolders) {
    Walk(path + subfolder + "/", folders, recursive, out);
  }
}

}  // namespace

std::vector<ShelfDatabase> ShelfDatabases(std::span<const ShelfEntry> entries, bool recursive) {
  std::map<std::string, Folder> folders;
  folders[""];
  for (const ShelfEntry& entry : entries) {
    const files::PathInFolder at = files::SplitPath(entry.path);
    Folder& folder = folders[at.folder];
    folder.names.push_back(at.name);
    if (entry.folder && !DatabaseFileOf(at.name)) folder.subfolders.push_back(at.name);
  }
  std::vector<ShelfDatabase> databases;
  Walk("", folders, recursive, databases);
  return databases;
}

}  // namespace quintaro::mapdb
