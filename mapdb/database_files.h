// Finding the two files of a DORVA database, NAME.NDX (the index) and
// NAME.LSF (the coordinates), in a folder: the one rule of every view, pure
// logic over the folder's listing (files/folder_listing.h), which each view
// supplies its own way.
//
// A name is found as given when the folder holds it; otherwise it is the
// one entry that equals it ignoring case (ASCII letters, whatever the
// locale). When no entry or more than one entry equals it, it is not
// found: two candidates are never guessed between.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "files/folder_listing.h"

namespace quintaro::mapdb {

// The extensions as the converter forms the names from NAME; a file found
// may have them in any case.
constexpr std::string_view kIndexExtension = ".NDX";
constexpr std::string_view kCoordinateExtension = ".LSF";

enum class DatabaseFile { kIndex, kCoordinates };

// The file of a database that a file name names by its extension, in any
// case ("roads.ndx", "ROADS.Lsf"); nullopt for any other name.
std::optional<DatabaseFile> DatabaseFileOf(std::string_view fileName);

// The name of the other file of the pair that `fileName` names: its base
// and the other extension, in lower case when the extension of `fileName`
// has no upper-case letter ("map.ndx" gives "map.lsf", "MAP.Ndx" gives
// "MAP.LSF").
std::string PartnerName(std::string_view fileName);

// Whether two names are equal ignoring case (ASCII letters, whatever the
// locale).
bool EqualIgnoringCase(std::string_view a, std::string_view b);

// The entries of a listing that equal `name` ignoring case.
struct NameMatches {
  int count = 0;
  std::string_view first;   // the first of them in byte order
  std::string_view second;  // the second, when there are several
};
NameMatches MatchIgnoringCase(std::string_view name, std::span<const std::string> entries);

// What looking a name up in a folder found.
struct NameLookup {
  enum class Found {
    kAsGiven,       // the folder holds the name as given
    kIgnoringCase,  // the one entry that equals it ignoring case
    kNone,          // no entry equals it
    kSeveral,       // more than one entry equals it ignoring case
  };
  Found found = Found::kNone;
  // The path of the entry found; for kNone and kSeveral the path of the
  // name as given (what an open reports as missing).
  std::string path;
  // kSeveral: the paths of the first two entries that equal it.
  std::string first, second;
  bool Exists() const { return found == Found::kAsGiven || found == Found::kIgnoringCase; }
};

// `name` in `folder` by the rule above.
NameLookup FindName(files::FolderListing& folder, const std::string& name);

// The database NAME's two files in `folder`, the names NAME.NDX and
// NAME.LSF each looked up by FindName (the converter's and --check's way).
struct DatabaseFileLookup {
  NameLookup index;
  NameLookup coordinates;
};
DatabaseFileLookup FindDatabaseFiles(files::FolderListing& folder, const std::string& name);

// The extensions of a projection parameter file kept beside a database,
// in the order they are looked for; a file found may have them in any case.
constexpr std::string_view kParameterExtensions[] = {".prj", ".par"};

// Whether `fileName` has the extension of one of a database's files, in
// any case: its index, its coordinates or a parameter file beside it.
bool OfADatabase(std::string_view fileName);

// The parameter file beside database `base` in `folder`: BASE.prj, else
// BASE.par. Each is taken as given when the folder holds it, else as the
// first in byte order of the entries equal to it ignoring case (a
// parameter file is only pointed out, never read here, so several
// candidates do not make the database's files unclear). nullopt when there
// is none.
std::optional<std::string> FindParameterFile(files::FolderListing& folder, std::string_view base);

// The other file of the pair of `fileName`, a file of `folder` that names
// one of a database's files by its extension: PartnerName looked up by
// FindName (the GDAL driver's way, from either file). When it is not
// found, its path is the one PartnerName forms: the missing file.
NameLookup FindPartner(files::FolderListing& folder, std::string_view fileName);

}  // namespace quintaro::mapdb
