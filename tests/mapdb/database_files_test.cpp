// The one rule that finds a database's files: over a listing in memory (the
// rule alone), and over a folder of the file system as the converter and
// --check give it.
#include "mapdb/database_files.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "files/folder_listing.h"
#include "tests/support/temp_dir.h"

namespace quintaro::mapdb {
namespace {

using testsupport::TempDir;
using testsupport::WriteFileBytes;
using Found = NameLookup::Found;

// A listing in memory; `unlisted` are names that exist but are not listed.
class Listing final : public files::FolderListing {
 public:
  Listing(std::vector<std::string> names, std::vector<std::string> unlisted = {})
      : names_(std::move(names)), unlisted_(std::move(unlisted)) {}
  bool Has(const std::string& name) override {
    return std::find(names_.begin(), names_.end(), name) != names_.end();
  }
  std::span<const std::string> Names() override { return names_; }
  bool ExistsUnlisted(const std::string& name) override {
    return std::find(unlisted_.begin(), unlisted_.end(), name) != unlisted_.end();
  }
  std::string PathOf(const std::string& name) const override { return "D/" + name; }

 private:
  std::vector<std::string> names_;
  std::vector<std::string> unlisted_;
};

TEST(DatabaseFileNames, ExtensionsAndPartners) {
  const struct {
    const char* name;
    std::optional<DatabaseFile> file;
    const char* partner;
  } cases[] = {
      {"ROADS.NDX", DatabaseFile::kIndex, "ROADS.LSF"},
      {"roads.ndx", DatabaseFile::kIndex, "roads.lsf"},
      {"Roads.Ndx", DatabaseFile::kIndex, "Roads.LSF"},
      {"roads.lsf", DatabaseFile::kCoordinates, "roads.ndx"},
      {"ROADS.LsF", DatabaseFile::kCoordinates, "ROADS.NDX"},
      {"a.b.NDX", DatabaseFile::kIndex, "a.b.LSF"},
      {".ndx", DatabaseFile::kIndex, ".lsf"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DatabaseFileOf(c.name), c.file) << c.name;
    EXPECT_EQ(PartnerName(c.name), c.partner) << c.name;
  }
  for (const char* other : {"ROADS", "ROADS.NDX.DIG", "ROADSNDX", "ROADS.ND", "ROADS.NDX "}) {
    EXPECT_EQ(DatabaseFileOf(other), std::nullopt) << other;
  }
}

TEST(FindName, AsGivenElseTheOneEntryEqualIgnoringCase) {
  Listing folder({"roads.ndx", "Exact.NDX", "exact.ndx", "twin.lsf", "TWIN.lsf", "\xC4.NDX"},
                 {"HIDDEN.NDX"});
  const struct {
    const char* name;
    Found found;
    const char* path;
  } cases[] = {
      {"roads.ndx", Found::kAsGiven, "D/roads.ndx"},
      {"ROADS.NDX", Found::kIgnoringCase, "D/roads.ndx"},
      {"Roads.Ndx", Found::kIgnoringCase, "D/roads.ndx"},
      {"Exact.NDX", Found::kAsGiven, "D/Exact.NDX"},  // its twin is not asked
      {"TWIN.LSF", Found::kSeveral, "D/TWIN.LSF"},    // never guessed between
      {"NONE.NDX", Found::kNone, "D/NONE.NDX"},
      {"HIDDEN.NDX", Found::kAsGiven, "D/HIDDEN.NDX"},  // a partial listing
      {"\xE4.NDX", Found::kNone, "D/\xE4.NDX"},        // ASCII letters only
  };
  for (const auto& c : cases) {
    const NameLookup lookup = FindName(folder, c.name);
    EXPECT_EQ(lookup.found, c.found) << c.name;
    EXPECT_EQ(lookup.path, c.path) << c.name;
    EXPECT_EQ(lookup.Exists(), c.found == Found::kAsGiven || c.found == Found::kIgnoringCase)
        << c.name;
  }
  const NameLookup twins = FindName(folder, "TWIN.LSF");
  // In byte order, whatever the listing's order.
  EXPECT_EQ(twins.first, "D/TWIN.lsf");
  EXPECT_EQ(twins.second, "D/twin.lsf");
  // A name with a NUL byte equals no entry, not even the one before it.
  EXPECT_EQ(FindName(folder, "roads.ndx" + std::string(1, '\0') + ".DIG").found, Found::kNone);
}

TEST(FindName, DatabaseFilesAndPartners) {
  Listing folder({"roads.ndx", "ROADS.Lsf", "half.NDX"});
  const DatabaseFileLookup roads = FindDatabaseFiles(folder, "Roads");
  EXPECT_EQ(roads.index.path, "D/roads.ndx");
  EXPECT_EQ(roads.coordinates.path, "D/ROADS.Lsf");
  const DatabaseFileLookup half = FindDatabaseFiles(folder, "half");
  EXPECT_EQ(half.index.found, Found::kAsGiven);
  EXPECT_EQ(half.coordinates.found, Found::kNone);
  EXPECT_EQ(half.coordinates.path, "D/half.LSF");  // as formed: the open says it is missing

  EXPECT_EQ(FindPartner(folder, "roads.ndx").path, "D/ROADS.Lsf");
  EXPECT_EQ(FindPartner(folder, "ROADS.Lsf").path, "D/roads.ndx");
  const NameLookup missing = FindPartner(folder, "half.NDX");
  EXPECT_FALSE(missing.Exists());
  EXPECT_EQ(missing.path, "D/half.LSF");
}

TEST(FindParameterFile, PrjThenParAsGivenElseTheFirstInByteOrder) {
  const struct {
    std::vector<std::string> entries;
    const char* base;
    std::optional<std::string> found;
  } cases[] = {
      {{"MAP.NDX", "MAP.prj"}, "MAP", "D/MAP.prj"},
      {{"MAP.NDX", "map.PRJ"}, "MAP", "D/map.PRJ"},
      {{"MAP.NDX", "MAP.PAR"}, "MAP", "D/MAP.PAR"},
      {{"MAP.par", "MAP.Prj"}, "MAP", "D/MAP.Prj"},       // .prj before .par
      {{"map.Prj", "MAP.PRJ", "Map.prj"}, "MAP", "D/MAP.PRJ"},  // byte order
      {{"map.Prj", "MAP.PRJ", "MAP.prj"}, "MAP", "D/MAP.prj"},  // as given first
      {{"MAP.NDX", "MAPS.prj", "MAP.prj.txt"}, "MAP", std::nullopt},
      {{}, "MAP", std::nullopt},
  };
  for (const auto& c : cases) {
    Listing folder(c.entries);
    EXPECT_EQ(FindParameterFile(folder, c.base), c.found) << c.entries.size();
  }
}

// The rule over a folder of the file system, as the converter and --check
// look their names up: the one match only, a bare name in the working
// directory.
TEST(FindName, OverAFolderOfTheFileSystem) {
  TempDir dir;
  WriteFileBytes(dir / "roads.ndx", "");
  WriteFileBytes(dir / "Exact.NDX", "");
  WriteFileBytes(dir / "twin.lsf", "");
  WriteFileBytes(dir / "TWIN.lsf", "");
  const std::pair<std::string, std::string> cases[] = {
      {dir / "ROADS.NDX", dir / "roads.ndx"},
      {dir / "Roads.Ndx", dir / "roads.ndx"},
      {dir / "Exact.NDX", dir / "Exact.NDX"},
      {dir / "TWIN.LSF", dir / "TWIN.LSF"},  // two candidates: left as typed
      {dir / "NONE.NDX", dir / "NONE.NDX"},
      {dir / "ROADS", dir / "ROADS"},
      {dir / "nodir/ROADS.NDX", dir / "nodir/ROADS.NDX"},
  };
  for (const auto& [typed, resolved] : cases) {
    const files::PathInFolder at = files::SplitPath(typed);
    files::PosixFolder folder(at.folder);
    EXPECT_EQ(FindName(folder, at.name).path, resolved) << typed;
  }

  const std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(dir.Path());
  files::PosixFolder working("");
  const std::string bare = FindName(working, "ROADS.NDX").path;
  std::filesystem::current_path(here);
  EXPECT_EQ(bare, "roads.ndx");
}

}  // namespace
}  // namespace quintaro::mapdb
