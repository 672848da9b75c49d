// The databases of a shelf's listing.
#include "mapdb/shelf_databases.h"

#include <algorithm>
#include <map>
#include <utility>

#include "files/folder_listing.h"
#include "format/upper.h"

namespace quintaro::mapdb {

namespace {

// The base of a file name: without its last extension.
std::string Base(const std::string& fileName) {
  const std::size_t dot = fileName.rfind('.');
  return dot == std::string::npos ? fileName : fileName.substr(0, dot);
}

struct Folder {
  std::vector<std::string> names;
  std::unordered_map<std::string, std::optional<std::uint64_t>> sizes;
};

std::optional<std::uint64_t> SizeOf(const Folder& folder, const std::string& folderPath,
                                    const NameLookup& lookup) {
  if (!lookup.Exists()) return std::nullopt;
  const auto it = folder.sizes.find(lookup.path.substr(folderPath.size()));
  return it == folder.sizes.end() ? std::nullopt : it->second;
}

}  // namespace

ListedFolder::ListedFolder(std::string folder, std::vector<std::string> names)
    : folder_(std::move(folder)), names_(std::move(names)) {
  for (const std::string& name : names_) {
    exact_.insert(name);
    folded_[format::UpperAscii(name)].push_back(name);
  }
}

std::span<const std::string> ListedFolder::CaseCandidates(const std::string& name) {
  const auto it = folded_.find(format::UpperAscii(name));
  if (it == folded_.end()) return {};
  return it->second;
}

std::vector<ShelfDatabase> ShelfDatabases(std::span<const ShelfFile> files) {
  // The files by folder, in the listing's order.
  std::map<std::string, Folder> folders;
  for (const ShelfFile& file : files) {
    const files::PathInFolder at = files::SplitPath(file.path);
    Folder& folder = folders[at.folder];
    folder.names.push_back(at.name);
    folder.sizes[at.name] = file.size;
  }

  std::vector<ShelfDatabase> databases;
  for (auto& [folderPath, folder] : folders) {
    ListedFolder listing(folderPath, folder.names);
    std::unordered_set<std::string> paired;  // coordinate files taken by an index
    const auto add = [&](const std::string& base, NameLookup index, NameLookup coordinates) {
      ShelfDatabase database;
      database.name = folderPath + base;
      database.folder = folderPath;
      database.indexSize = SizeOf(folder, folderPath, index);
      database.coordinateSize = SizeOf(folder, folderPath, coordinates);
      database.index = std::move(index);
      database.coordinates = std::move(coordinates);
      database.parameters = FindParameterFile(listing, base);
      databases.push_back(std::move(database));
    };
    for (const std::string& name : folder.names) {
      if (DatabaseFileOf(name) != DatabaseFile::kIndex) continue;
      NameLookup index;
      index.found = NameLookup::Found::kAsGiven;
      index.path = listing.PathOf(name);
      NameLookup coordinates = FindPartner(listing, name);
      if (coordinates.Exists()) paired.insert(coordinates.path);
      add(Base(name), std::move(index), std::move(coordinates));
    }
    for (const std::string& name : folder.names) {
      if (DatabaseFileOf(name) != DatabaseFile::kCoordinates) continue;
      if (paired.count(listing.PathOf(name)) != 0) continue;
      // An index that pairs with another coordinate file, or two that
      // equal the partner's name, are databases of their own already.
      NameLookup index = FindPartner(listing, name);
      if (index.found != NameLookup::Found::kNone) continue;
      NameLookup coordinates;
      coordinates.found = NameLookup::Found::kAsGiven;
      coordinates.path = listing.PathOf(name);
      add(Base(name), std::move(index), std::move(coordinates));
    }
  }
  std::sort(databases.begin(), databases.end(),
            [](const ShelfDatabase& a, const ShelfDatabase& b) {
              return a.name != b.name ? a.name < b.name : a.index.path < b.index.path;
            });
  return databases;
}

}  // namespace quintaro::mapdb
