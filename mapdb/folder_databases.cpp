// The databases of a folder, each looked up among its own entries.
#include "mapdb/folder_databases.h"

#include <algorithm>
#include <span>

#include "files/folder_listing.h"
#include "format/upper.h"

namespace quintaro::mapdb {

namespace {

// The entries of one name: there exactly when listed among them, with the
// paths of the folder they are in.
class GroupListing final : public files::FolderListing {
 public:
  GroupListing(files::FolderListing& folder, std::span<const std::string> entries)
      : folder_(folder), entries_(entries) {}
  bool Has(const std::string& name) override {
    return std::find(entries_.begin(), entries_.end(), name) != entries_.end();
  }
  std::span<const std::string> Names() override { return entries_; }
  std::string PathOf(const std::string& name) const override { return folder_.PathOf(name); }

 private:
  files::FolderListing& folder_;
  std::span<const std::string> entries_;
};

// The extensions of the files that belong to a database's name.
bool OfADatabase(std::string_view entry) {
  if (DatabaseFileOf(entry)) return true;
  for (const std::string_view extension : kParameterExtensions) {
    if (entry.size() > extension.size() &&
        format::UpperAscii(entry.substr(entry.size() - extension.size())) ==
            format::UpperAscii(extension)) {
      return true;
    }
  }
  return false;
}

// A file name without its extension (after the last '.').
std::string WithoutExtension(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

// The entry name of a path that a listing gave.
std::string EntryName(const std::string& path) { return files::SplitPath(path).name; }

NameLookup Several(files::FolderListing& folder, const std::vector<std::string>& entries) {
  NameLookup lookup;
  lookup.found = NameLookup::Found::kSeveral;
  lookup.path = folder.PathOf(entries[0]);
  lookup.first = folder.PathOf(entries[0]);
  lookup.second = folder.PathOf(entries[1]);
  return lookup;
}

NameLookup AsGiven(files::FolderListing& folder, const std::string& entry) {
  NameLookup lookup;
  lookup.found = NameLookup::Found::kAsGiven;
  lookup.path = folder.PathOf(entry);
  return lookup;
}

}  // namespace

FolderDatabases::FolderDatabases(files::FolderListing& folder) : folder_(folder) {
  for (const std::string& entry : folder.Names()) {
    if (OfADatabase(entry)) groups_[format::UpperAscii(WithoutExtension(entry))].push_back(entry);
  }
  for (auto& [name, entries] : groups_) std::sort(entries.begin(), entries.end());
}

std::vector<DatabaseInFolder> FolderDatabases::All() {
  std::vector<DatabaseInFolder> databases;
  for (const auto& [key, entries] : groups_) {
    std::vector<std::string> indexFiles;
    std::vector<std::string> coordinateFiles;
    for (const std::string& entry : entries) {
      const std::optional<DatabaseFile> file = DatabaseFileOf(entry);
      if (file == DatabaseFile::kIndex) indexFiles.push_back(entry);
      if (file == DatabaseFile::kCoordinates) coordinateFiles.push_back(entry);
    }
    if (indexFiles.empty() && coordinateFiles.empty()) continue;  // parameter files alone
    GroupListing group(folder_, entries);
    DatabaseInFolder& d = databases.emplace_back();
    if (!indexFiles.empty()) {
      d.name = WithoutExtension(indexFiles[0]);
      d.index = indexFiles.size() > 1 ? Several(folder_, indexFiles) : AsGiven(folder_, indexFiles[0]);
      d.coordinates = FindPartner(group, indexFiles[0]);
    } else {
      d.name = WithoutExtension(coordinateFiles[0]);
      d.index = FindPartner(group, coordinateFiles[0]);
      d.coordinates = coordinateFiles.size() > 1 ? Several(folder_, coordinateFiles)
                                                 : AsGiven(folder_, coordinateFiles[0]);
    }
    d.parameters = FindParameterFile(group, d.name);
  }
  return databases;
}

DatabaseInFolder FolderDatabases::Named(const std::string& name) {
  const std::optional<DatabaseFile> file = DatabaseFileOf(name);
  DatabaseInFolder d;
  d.name = file ? WithoutExtension(name) : name;
  const auto group = groups_.find(format::UpperAscii(d.name));
  // A name with no entry of its own is looked up in the folder itself,
  // which may hold it although its listing does not show it.
  GroupListing grouped(folder_, group != groups_.end() ? std::span<const std::string>(group->second)
                                                       : std::span<const std::string>());
  files::FolderListing& listing = group != groups_.end() ? static_cast<files::FolderListing&>(grouped)
                                                         : folder_;
  if (!file) {
    const DatabaseFileLookup found = FindDatabaseFiles(listing, name);
    d.index = found.index;
    d.coordinates = found.coordinates;
  } else if (*file == DatabaseFile::kIndex) {
    d.index = FindName(listing, name);
    d.coordinates = FindPartner(listing, d.index.Exists() ? EntryName(d.index.path) : name);
  } else {
    d.coordinates = FindName(listing, name);
    d.index = FindPartner(listing, d.coordinates.Exists() ? EntryName(d.coordinates.path) : name);
  }
  d.parameters = FindParameterFile(
      listing, d.index.Exists() ? WithoutExtension(EntryName(d.index.path)) : d.name);
  return d;
}

}  // namespace quintaro::mapdb
