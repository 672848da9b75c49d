// The databases of a shelf's listing, each looked up among its own entries.
#include "mapdb/shelf_databases.h"

#include <algorithm>
#include <map>
#include <utility>

#include "format/upper.h"

namespace quintaro::mapdb {

namespace {

// The entries of one name, with the paths of the folder they are in.
class NameEntries final : public files::FolderListing {
 public:
  NameEntries(std::string folder, std::span<const std::string> entries)
      : folder_(std::move(folder)), entries_(entries) {}
  bool Has(const std::string& name) override {
    return std::find(entries_.begin(), entries_.end(), name) != entries_.end();
  }
  std::span<const std::string> Names() override { return entries_; }
  std::string PathOf(const std::string& name) const override { return folder_ + name; }

 private:
  std::string folder_;
  std::span<const std::string> entries_;
};

std::string WithoutExtension(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// Whether the entry is a file of some database's name: its index,
// coordinate or parameter file.
bool OfADatabase(const std::string& entry) {
  if (DatabaseFileOf(entry)) return true;
  for (const std::string_view extension : kParameterExtensions) {
    if (entry.size() > extension.size() &&
        EqualIgnoringCase(std::string_view(entry).substr(entry.size() - extension.size()),
                          extension)) {
      return true;
    }
  }
  return false;
}

NameLookup AsGiven(const std::string& folder, const std::string& entry) {
  NameLookup lookup;
  lookup.found = NameLookup::Found::kAsGiven;
  lookup.path = folder + entry;
  return lookup;
}

NameLookup Several(const std::string& folder, const std::string& first,
                   const std::string& second) {
  NameLookup lookup;
  lookup.found = NameLookup::Found::kSeveral;
  lookup.path = lookup.first = folder + first;
  lookup.second = folder + second;
  return lookup;
}

struct Folder {
  std::vector<std::string> names;
  std::vector<std::string> subfolders;
};

void AddDatabases(const std::string& path, Folder& folder, std::vector<ShelfDatabase>& out) {
  // The entries of databases' files by their names ignoring case, then in
  // byte order.
  std::vector<std::pair<std::string, std::string>> keyed;  // (key, entry)
  for (const std::string& name : folder.names) {
    if (OfADatabase(name)) keyed.emplace_back(format::UpperAscii(WithoutExtension(name)), name);
  }
  std::sort(keyed.begin(), keyed.end());
  for (std::size_t begin = 0; begin < keyed.size();) {
    std::size_t end = begin;
    std::vector<std::string> entries;
    while (end < keyed.size() && keyed[end].first == keyed[begin].first) {
      entries.push_back(keyed[end++].second);
    }
    begin = end;
    std::vector<const std::string*> index;
    std::vector<const std::string*> coordinates;
    for (const std::string& entry : entries) {
      const std::optional<DatabaseFile> file = DatabaseFileOf(entry);
      if (file == DatabaseFile::kIndex) index.push_back(&entry);
      if (file == DatabaseFile::kCoordinates) coordinates.push_back(&entry);
    }
    if (index.empty() && coordinates.empty()) continue;  // parameter files alone
    NameEntries group(path, entries);
    ShelfDatabase d;
    d.folder = path;
    std::string base;
    if (!index.empty()) {
      base = WithoutExtension(*index[0]);
      d.index = index.size() > 1 ? Several(path, *index[0], *index[1]) : AsGiven(path, *index[0]);
      d.coordinates = FindPartner(group, *index[0]);
    } else {
      base = WithoutExtension(*coordinates[0]);
      d.index = FindPartner(group, *coordinates[0]);
      d.coordinates = coordinates.size() > 1 ? Several(path, *coordinates[0], *coordinates[1])
                                             : AsGiven(path, *coordinates[0]);
    }
    d.name = path + base;
    d.parameters = FindParameterFile(group, base);
    out.push_back(std::move(d));
  }
}

void Walk(const std::string& path, std::map<std::string, Folder>& folders, bool recursive,
          std::vector<ShelfDatabase>& out) {
  const auto it = folders.find(path);
  if (it == folders.end()) return;
  AddDatabases(path, it->second, out);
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
