// The databases of a folder from one listing: one database for every name
// that an index or coordinate file has (its case ignored), its files found
// by the one rule, in the order of their names; and a database named on its
// own, found as the converter finds it.
#include "mapdb/folder_databases.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quintaro::mapdb {
namespace {

using Found = NameLookup::Found;

class Listing final : public files::FolderListing {
 public:
  explicit Listing(std::vector<std::string> names) : names_(std::move(names)) {}
  bool Has(const std::string& name) override {
    ++lookups;
    return std::find(names_.begin(), names_.end(), name) != names_.end();
  }
  std::span<const std::string> Names() override {
    ++listings;
    return names_;
  }
  std::string PathOf(const std::string& name) const override { return "D/" + name; }
  int listings = 0;
  int lookups = 0;

 private:
  std::vector<std::string> names_;
};

std::vector<DatabaseInFolder> All(FolderDatabases& databases) {
  std::vector<DatabaseInFolder> all;
  databases.ForEach([&](const DatabaseInFolder& d) { all.push_back(d); });
  return all;
}

TEST(FolderDatabases, OneDatabaseForEveryNameIgnoringCase) {
  Listing folder({"zeta.lsf", "ROADS.NDX", "mixed.ndx", "Mixed.LSF", "MIXED.PRJ", "dup.ndx",
                  "DUP.NDX", "DUP.LSF", "LONE.NDX", "orphan.lsf", "ONLY.prj", "README", "Zeta.par",
                  "roads.lsf.bak", "ROADS.LSF", "two.ndx", "two.lsf", "TWO.LSF"});
  FolderDatabases databases(folder);
  const std::vector<DatabaseInFolder> all = All(databases);
  struct Want {
    const char* name;
    Found index;
    const char* indexPath;
    Found coordinates;
    const char* coordinatePath;
    const char* parameters;  // "" for none
  };
  const Want want[] = {
      {"DUP", Found::kSeveral, "D/DUP.NDX", Found::kAsGiven, "D/DUP.LSF", ""},
      {"LONE", Found::kAsGiven, "D/LONE.NDX", Found::kNone, "D/LONE.LSF", ""},
      {"mixed", Found::kAsGiven, "D/mixed.ndx", Found::kIgnoringCase, "D/Mixed.LSF",
       "D/MIXED.PRJ"},
      // A coordinate file alone: its index file is missing, named as its
      // partner.
      {"orphan", Found::kNone, "D/orphan.ndx", Found::kAsGiven, "D/orphan.lsf", ""},
      {"ROADS", Found::kAsGiven, "D/ROADS.NDX", Found::kAsGiven, "D/ROADS.LSF", ""},
      // The index file's partner as given wins over its case twin.
      {"two", Found::kAsGiven, "D/two.ndx", Found::kAsGiven, "D/two.lsf", ""},
      // A parameter file beside a coordinate file alone.
      {"zeta", Found::kNone, "D/zeta.ndx", Found::kAsGiven, "D/zeta.lsf", "D/Zeta.par"},
  };
  ASSERT_EQ(all.size(), std::size(want));
  for (std::size_t i = 0; i < all.size(); ++i) {
    SCOPED_TRACE(want[i].name);
    EXPECT_EQ(all[i].name, want[i].name);
    EXPECT_EQ(all[i].index.found, want[i].index);
    EXPECT_EQ(all[i].index.path, want[i].indexPath);
    EXPECT_EQ(all[i].coordinates.found, want[i].coordinates);
    EXPECT_EQ(all[i].coordinates.path, want[i].coordinatePath);
    EXPECT_EQ(all[i].parameters.value_or(""), want[i].parameters);
  }
  EXPECT_EQ(all[0].index.first, "D/DUP.NDX");
  EXPECT_EQ(all[0].index.second, "D/dup.ndx");
  EXPECT_EQ(folder.listings, 1);  // one listing for the whole folder
  EXPECT_EQ(folder.lookups, 0);   // and no lookup in the folder itself
}

// Each database's files found in the listing are given by their places
// among the databases' entries, in the order of the walk; each place leads
// back to the entry in the listing.
TEST(FolderDatabases, TheEntriesOfTheFilesFoundInTheWalksOrder) {
  const std::vector<std::string> names = {"zeta.lsf", "ROADS.NDX", "README", "mixed.ndx",
                                          "Mixed.LSF", "dup.ndx",  "DUP.NDX", "DUP.LSF",
                                          "LONE.NDX",  "ROADS.LSF", "MIXED.PRJ"};
  Listing folder(names);
  FolderDatabases databases(folder);
  const std::span<const std::uint32_t> places = databases.ListingPlaces();
  // The entries that name a database's file or its parameter file, each
  // once.
  EXPECT_EQ(places.size(), names.size() - 1);
  const auto entry = [&](const std::optional<std::size_t>& at) -> std::string {
    if (!at) return "";
    EXPECT_LT(*at, places.size());
    return *at < places.size() ? "D/" + names[places[*at]] : "?";
  };
  std::optional<std::size_t> before;  // the last place of the databases before
  for (const DatabaseInFolder& d : All(databases)) {
    SCOPED_TRACE(d.name);
    // A file found has its entry; a missing or an unclear one has none.
    EXPECT_EQ(entry(d.indexEntry), d.index.Exists() ? d.index.path : "");
    EXPECT_EQ(entry(d.coordinateEntry), d.coordinates.Exists() ? d.coordinates.path : "");
    // A database's entries lie after those of the databases before it.
    for (const auto& at : {d.indexEntry, d.coordinateEntry}) {
      if (at && before) {
        EXPECT_GT(*at, *before);
      }
    }
    for (const auto& at : {d.indexEntry, d.coordinateEntry}) {
      if (at) before = std::max(before.value_or(0), *at);
    }
  }
  // A database named on its own is found without them.
  const DatabaseInFolder named = databases.Named("ROADS");
  EXPECT_FALSE(named.indexEntry);
  EXPECT_FALSE(named.coordinateEntry);
}

TEST(FolderDatabases, TwoCoordinateFilesAndNoIndexAreUnclear) {
  Listing folder({"a.lsf", "A.LSF"});
  FolderDatabases databases(folder);
  const std::vector<DatabaseInFolder> all = All(databases);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].coordinates.found, Found::kSeveral);
  EXPECT_EQ(all[0].coordinates.first, "D/A.LSF");
  EXPECT_EQ(all[0].coordinates.second, "D/a.lsf");
}

// Names in the order of their keys however long, whatever the case: the
// sort compares the first eight letters as a number, then the rest.
TEST(FolderDatabases, OrderOfLongAndShortNames) {
  std::vector<std::string> names = {"abcdefghZ.ndx", "ABCDEFGH.NDX", "abcdefgha.NDX", "b.ndx",
                                    "ABCDEFG.NDX",   "a.ndx",        "ABCDEFGHIJ.ndx", "_.ndx",
                                    "\xE9t\xE9.ndx", "abcdefghi.lsf"};
  Listing folder(names);
  FolderDatabases databases(folder);
  std::vector<std::string> order;
  databases.ForEach([&](const DatabaseInFolder& d) { order.push_back(d.name); });
  // Keys in upper case, in byte order: "_" after the letters, "\xE9" last.
  EXPECT_EQ(order, (std::vector<std::string>{"a", "ABCDEFG", "ABCDEFGH", "abcdefgha", "abcdefghi",
                                             "ABCDEFGHIJ", "abcdefghZ", "b", "_", "\xE9t\xE9"}));
}

TEST(FolderDatabases, ANamedDatabaseIsFoundAsTheConverterFindsIt) {
  Listing folder({"mixed.ndx", "Mixed.LSF", "dup.ndx", "DUP.NDX", "DUP.LSF", "orphan.lsf",
                  "geo.NDX", "GEO.LSF", "GEO.prj"});
  FolderDatabases databases(folder);
  const struct {
    const char* name;
    const char* database;
    Found index;
    const char* indexPath;
    Found coordinates;
    const char* coordinatePath;
  } cases[] = {
      {"mixed", "mixed", Found::kIgnoringCase, "D/mixed.ndx", Found::kIgnoringCase,
       "D/Mixed.LSF"},
      {"MIXED.NDX", "MIXED", Found::kIgnoringCase, "D/mixed.ndx", Found::kIgnoringCase,
       "D/Mixed.LSF"},
      {"Mixed.LSF", "Mixed", Found::kIgnoringCase, "D/mixed.ndx", Found::kAsGiven,
       "D/Mixed.LSF"},
      // Two index files match ignoring case: unclear, unless one is named
      // as it stands.
      {"Dup", "Dup", Found::kSeveral, "D/Dup.NDX", Found::kIgnoringCase, "D/DUP.LSF"},
      {"DUP", "DUP", Found::kAsGiven, "D/DUP.NDX", Found::kAsGiven, "D/DUP.LSF"},
      {"ORPHAN.LSF", "ORPHAN", Found::kNone, "D/orphan.ndx", Found::kIgnoringCase,
       "D/orphan.lsf"},
      {"orphan", "orphan", Found::kNone, "D/orphan.NDX", Found::kIgnoringCase, "D/orphan.lsf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DatabaseInFolder d = databases.Named(c.name);
    EXPECT_EQ(d.name, c.database);
    EXPECT_EQ(d.index.found, c.index);
    EXPECT_EQ(d.index.path, c.indexPath);
    EXPECT_EQ(d.coordinates.found, c.coordinates);
    EXPECT_EQ(d.coordinates.path, c.coordinatePath);
  }
  EXPECT_EQ(databases.Named("geo.ndx").parameters.value_or(""), "D/GEO.prj");
  // Each name was looked up among its own entries.
  EXPECT_EQ(folder.listings, 1);
  EXPECT_EQ(folder.lookups, 0);
  // A name with no entry is asked of the folder itself (a listing may not
  // show every name).
  const DatabaseInFolder none = databases.Named("none");
  EXPECT_EQ(none.index.found, Found::kNone);
  EXPECT_EQ(none.index.path, "D/none.NDX");
  EXPECT_EQ(none.coordinates.path, "D/none.LSF");
  EXPECT_GT(folder.lookups, 0);
}

}  // namespace
}  // namespace quintaro::mapdb
