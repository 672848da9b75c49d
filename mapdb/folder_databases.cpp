// The databases of a folder, each looked up among its own entries.
#include "mapdb/folder_databases.h"

#include <algorithm>
#include <cstdint>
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

// A file name without its extension (after the last '.').
std::string_view WithoutExtension(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? name : name.substr(0, dot);
}

// The letters of a key compared as one number.
constexpr std::size_t kPrefixBytes = 8;

// What follows the prefix of a key.
std::string_view AfterPrefix(std::string_view key) {
  return key.size() > kPrefixBytes ? key.substr(kPrefixBytes) : std::string_view();
}

// Two names compared with their ASCII letters in upper case.
int CompareIgnoringCase(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(format::UpperAscii(a[i]));
    const auto y = static_cast<unsigned char>(format::UpperAscii(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// The entry name of a path that a listing gave.
std::string EntryName(const std::string& path) { return files::SplitPath(path).name; }

// The entry of `entries` that `lookup` found, by its place there.
std::optional<std::size_t> FoundAmong(std::span<const std::string> entries,
                                      const NameLookup& lookup) {
  if (!lookup.Exists()) return std::nullopt;
  const std::size_t slash = lookup.path.rfind('/');
  const std::string_view name = std::string_view(lookup.path).substr(
      slash == std::string::npos ? 0 : slash + 1);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i] == name) return i;
  }
  return std::nullopt;
}

NameLookup Several(files::FolderListing& folder, const std::string& first,
                   const std::string& second) {
  NameLookup lookup;
  lookup.found = NameLookup::Found::kSeveral;
  lookup.path = folder.PathOf(first);
  lookup.first = lookup.path;
  lookup.second = folder.PathOf(second);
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
  // The entries of a database's files, put in the order of their names'
  // keys, then in byte order. A sort of thousands of names is most of the
  // work here: it moves small records, and compares the first eight
  // letters of two keys as one number (an 8.3 name's key is no longer).
  struct Keyed {
    std::uint64_t prefix;  // the key's first 8 bytes, big-endian, 0 after its end
    std::uint32_t length;  // the key's length
    std::uint32_t entry;   // the entry's place in names
  };
  const std::span<const std::string> names = folder.Names();
  std::vector<Keyed> keyed;
  keyed.reserve(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (!OfADatabase(names[i])) continue;
    const std::string_view key = WithoutExtension(names[i]);
    Keyed k{0, static_cast<std::uint32_t>(key.size()), static_cast<std::uint32_t>(i)};
    for (std::size_t b = 0; b < kPrefixBytes; ++b) {
      const auto c = b < key.size() ? static_cast<unsigned char>(format::UpperAscii(key[b])) : 0;
      k.prefix = k.prefix << 8 | c;
    }
    keyed.push_back(k);
  }
  std::sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    if (a.length > kPrefixBytes || b.length > kPrefixBytes) {
      const int byKey = CompareIgnoringCase(AfterPrefix(WithoutExtension(names[a.entry])),
                                            AfterPrefix(WithoutExtension(names[b.entry])));
      if (byKey != 0) return byKey < 0;
    }
    return names[a.entry] < names[b.entry];
  });
  entries_.reserve(keyed.size());
  places_.reserve(keyed.size());
  groups_.reserve(keyed.size());
  for (const Keyed& k : keyed) {
    const std::string& entry = names[k.entry];
    if (groups_.empty() || !EqualIgnoringCase(WithoutExtension(entries_[groups_.back().first]),
                                              WithoutExtension(entry))) {
      groups_.push_back({format::UpperAscii(WithoutExtension(entry)), entries_.size(), 0});
    }
    entries_.push_back(entry);
    places_.push_back(k.entry);
    ++groups_.back().count;
  }
}

void FolderDatabases::ForEach(const std::function<void(const DatabaseInFolder&)>& visit) {
  for (const Group& g : groups_) {
    const std::span<const std::string> entries(entries_.data() + g.first, g.count);
    // The first two index files and coordinate files of the name.
    const std::string* index[2] = {nullptr, nullptr};
    const std::string* coordinates[2] = {nullptr, nullptr};
    int indexFiles = 0;
    int coordinateFiles = 0;
    for (const std::string& entry : entries) {
      const std::optional<DatabaseFile> file = DatabaseFileOf(entry);
      if (file == DatabaseFile::kIndex && indexFiles < 2) index[indexFiles++] = &entry;
      if (file == DatabaseFile::kCoordinates && coordinateFiles < 2) {
        coordinates[coordinateFiles++] = &entry;
      }
    }
    if (indexFiles == 0 && coordinateFiles == 0) continue;  // parameter files alone
    GroupListing group(folder_, entries);
    // The place in entries_ of an entry of the group.
    const auto place = [&](std::optional<std::size_t> inGroup) -> std::optional<std::size_t> {
      if (!inGroup) return std::nullopt;
      return g.first + *inGroup;
    };
    const auto at = [&](const std::string* entry) {
      return place(static_cast<std::size_t>(entry - entries.data()));
    };
    DatabaseInFolder d;
    if (indexFiles > 0) {
      d.name = WithoutExtension(*index[0]);
      d.index = indexFiles > 1 ? Several(folder_, *index[0], *index[1]) : AsGiven(folder_, *index[0]);
      if (indexFiles == 1) d.indexEntry = at(index[0]);
      d.coordinates = FindPartner(group, *index[0]);
      d.coordinateEntry = place(FoundAmong(entries, d.coordinates));
    } else {
      d.name = WithoutExtension(*coordinates[0]);
      d.index = FindPartner(group, *coordinates[0]);
      d.indexEntry = place(FoundAmong(entries, d.index));
      d.coordinates = coordinateFiles > 1 ? Several(folder_, *coordinates[0], *coordinates[1])
                                          : AsGiven(folder_, *coordinates[0]);
      if (coordinateFiles == 1) d.coordinateEntry = at(coordinates[0]);
    }
    // A name whose entries are all index and coordinate files has no
    // parameter file.
    const std::size_t databaseFiles = static_cast<std::size_t>(indexFiles + coordinateFiles);
    if (entries.size() > databaseFiles) {
      d.parameters = FindParameterFile(group, d.name);
      for (std::size_t i = 0; d.parameters && i < entries.size(); ++i) {
        if (folder_.PathOf(entries[i]) == *d.parameters) d.parametersEntry = place(i);
      }
    }
    visit(d);
  }
}

DatabaseInFolder FolderDatabases::Named(const std::string& name) {
  const std::optional<DatabaseFile> file = DatabaseFileOf(name);
  DatabaseInFolder d;
  d.name = file ? WithoutExtension(name) : name;
  const std::string key = format::UpperAscii(d.name);
  const auto group = std::lower_bound(groups_.begin(), groups_.end(), key,
                                      [](const Group& g, const std::string& k) { return g.key < k; });
  const bool grouped = group != groups_.end() && group->key == key;
  // A name with no entry of its own is looked up in the folder itself,
  // which may hold it although its listing does not show it.
  GroupListing entries(folder_, grouped ? std::span<const std::string>(entries_.data() + group->first,
                                                                       group->count)
                                        : std::span<const std::string>());
  files::FolderListing& listing = grouped ? static_cast<files::FolderListing&>(entries) : folder_;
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
