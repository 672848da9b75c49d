// The databases of a shelf's listing, folder by folder.
#include "mapdb/shelf_databases.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>

#include "files/folder_listing.h"

namespace quintaro::mapdb {

namespace {

// Groups a flat listing by folder, then walks the groups from the shelf's root, asking
// FolderDatabases for the databases of each. The grouping has to be complete before the walk
// starts. Names and entries grow together, so one position serves both and leads from a found file
// back to its place in the caller's listing.
struct Folder {
  std::vector<std::string> names;
  std::vector<std::size_t> entries;  // where each of names stands in the listing
  std::vector<std::string> subfolders;
};

void Walk(const std::string& path, std::map<std::string, Folder>& folders, bool recursive,
          std::vector<ShelfDatabase>& out) {
  const auto it = folders.find(path);
  // A subfolder with no entries of its own has no group, and the walk ends here.
  if (it == folders.end()) return;
  files::ListedFolder listing(path, it->second.names);
  FolderDatabases databases(listing);
  const std::span<const std::uint32_t> places = databases.ListingPlaces();
  const auto entryOf = [&](const std::optional<std::size_t>& place) -> std::optional<std::size_t> {
    if (!place || *place >= places.size()) return std::nullopt;
    // With places[2] = 0 and entries[0] = 7, place 2 is the caller's entry 7.
    return it->second.entries[places[*place]];
  };
  databases.ForEach([&](const DatabaseInFolder& found) {
    out.push_back({path, found, entryOf(found.indexEntry), entryOf(found.coordinateEntry),
                   entryOf(found.parametersEntry)});
  });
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
  // Gives the root a group even when the listing is empty.
  folders[""];
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const ShelfEntry& entry = entries[i];
    const files::PathInFolder at = files::SplitPath(entry.path);
    Folder& folder = folders[at.folder];
    folder.names.push_back(at.name);
    folder.entries.push_back(i);
    // The walk reaches a subfolder only through its own folder entry; files listed below an
    // unlisted folder are grouped but not visited.
    if (entry.folder && !DatabaseFileOf(at.name)) folder.subfolders.push_back(at.name);
  }
  std::vector<ShelfDatabase> databases;
  Walk("", folders, recursive, databases);
  return databases;
}

}  // namespace quintaro::mapdb
