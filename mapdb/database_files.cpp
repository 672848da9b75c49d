// The rule that finds a database's two files in a folder.
#include "mapdb/database_files.h"

#include <algorithm>

#include "format/upper.h"

namespace quintaro::mapdb {

namespace {

// The extension of a file name, after its last '.' (the dot included);
// empty when it has none.
std::string_view Extension(std::string_view fileName) {
  const std::size_t dot = fileName.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : fileName.substr(dot);
}

}  // namespace

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i] && format::UpperAscii(a[i]) != format::UpperAscii(b[i])) return false;
  }
  return true;
}

std::optional<DatabaseFile> DatabaseFileOf(std::string_view fileName) {
  // The extension after the last '.' is one of the two exactly when the
  // name ends in it: a dot and three letters, which hold no dot.
  static_assert(kIndexExtension.size() == kCoordinateExtension.size());
  constexpr std::size_t kLength = kIndexExtension.size();
  if (fileName.size() < kLength) return std::nullopt;
  const std::string_view extension = fileName.substr(fileName.size() - kLength);
  if (EqualIgnoringCase(extension, kIndexExtension)) return DatabaseFile::kIndex;
  if (EqualIgnoringCase(extension, kCoordinateExtension)) return DatabaseFile::kCoordinates;
  return std::nullopt;
}

std::string PartnerName(std::string_view fileName) {
  const std::string_view extension = Extension(fileName);
  const std::string_view base = fileName.substr(0, fileName.size() - extension.size());
  const std::string_view other = DatabaseFileOf(fileName) == DatabaseFile::kIndex
                                     ? kCoordinateExtension
                                     : kIndexExtension;
  const bool lower = std::none_of(extension.begin(), extension.end(),
                                  [](char c) { return c >= 'A' && c <= 'Z'; });
  return std::string(base) + (lower ? format::LowerAscii(other) : std::string(other));
}

NameMatches MatchIgnoringCase(std::string_view name, std::span<const std::string> entries) {
  NameMatches matches;
  // The first two in byte order, whatever order the folder lists them in,
  // so that what is said of them is the same on every file system.
  for (const std::string& entry : entries) {
    if (!EqualIgnoringCase(entry, name)) continue;
    const std::string_view e = entry;
    if (matches.count == 0 || e < matches.first) {
      matches.second = matches.first;
      matches.first = e;
    } else if (matches.count == 1 || e < matches.second) {
      matches.second = e;
    }
    ++matches.count;
  }
  return matches;
}

NameLookup FindName(files::FolderListing& folder, const std::string& name) {
  NameLookup lookup;
  lookup.path = folder.PathOf(name);
  if (folder.Has(name)) {
    lookup.found = NameLookup::Found::kAsGiven;
    return lookup;
  }
  const NameMatches matches = MatchIgnoringCase(name, folder.Names());
  if (matches.count == 1) {
    lookup.found = NameLookup::Found::kIgnoringCase;
    lookup.path = folder.PathOf(std::string(matches.first));
  } else if (matches.count > 1) {
    lookup.found = NameLookup::Found::kSeveral;
    lookup.first = folder.PathOf(std::string(matches.first));
    lookup.second = folder.PathOf(std::string(matches.second));
  } else if (folder.ExistsUnlisted(name)) {
    lookup.found = NameLookup::Found::kAsGiven;
  }
  return lookup;
}

DatabaseFileLookup FindDatabaseFiles(files::FolderListing& folder, const std::string& name) {
  return {FindName(folder, name + std::string(kIndexExtension)),
          FindName(folder, name + std::string(kCoordinateExtension))};
}

bool OfADatabase(std::string_view fileName) {
  if (DatabaseFileOf(fileName)) return true;
  for (const std::string_view extension : kParameterExtensions) {
    if (fileName.size() > extension.size() &&
        EqualIgnoringCase(fileName.substr(fileName.size() - extension.size()), extension)) {
      return true;
    }
  }
  return false;
}

std::optional<std::string> FindParameterFile(files::FolderListing& folder, std::string_view base) {
  for (const std::string_view extension : kParameterExtensions) {
    const std::string name = std::string(base) + std::string(extension);
    if (folder.Has(name)) return folder.PathOf(name);
    const NameMatches matches = MatchIgnoringCase(name, folder.Names());
    if (matches.count > 0) return folder.PathOf(std::string(matches.first));
  }
  return std::nullopt;
}

NameLookup FindPartner(files::FolderListing& folder, std::string_view fileName) {
  return FindName(folder, PartnerName(fileName));
}

}  // namespace quintaro::mapdb
