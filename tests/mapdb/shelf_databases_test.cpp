// The databases of a shelf's listing: a folder's own by the rule of a
// folder's check, then its subfolders', and what stays unpaired.
#include "mapdb/shelf_databases.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quintaro::mapdb {
namespace {

using Found = NameLookup::Found;

// Paths ending in '/' are folders.
std::vector<ShelfEntry> Entries(std::vector<std::string> paths) {
  std::vector<ShelfEntry> entries;
  for (std::string& path : paths) {
    // The slash only marks a folder and is removed, so "sub/" becomes the path "sub". The order
    // given is kept, since the tests refer to entries by their place.
    const bool folder = !path.empty() && path.back() == '/';
    if (folder) path.pop_back();
    entries.push_back({path, folder});
  }
  return entries;
}

std::vector<std::string> Names(const std::vector<ShelfDatabase>& databases) {
  std::vector<std::string> names;
  for (const ShelfDatabase& d : databases) names.push_back(d.Name());
  return names;
}

// "notes.txt" makes no database, while a coordinate file alone does, as an unpaired one. The
// result is ordered without regard to case, so DUP stands between b and lone.
TEST(ShelfDatabases, PairsEachNameIgnoringCaseWithPathsRelativeToTheShelf) {
  const std::vector<ShelfEntry> entries = Entries(
      {"roads.ndx", "ROADS.LSF", "b.NDX", "B.lsf", "notes.txt", "b.prj", "sub/", "sub/x.NDX",
       "sub/x.LSF", "sub/X.PAR", "dup.ndx", "DUP.NDX", "dup.lsf", "lone.lsf"});
  const std::vector<ShelfDatabase> databases = ShelfDatabases(entries, true);
  ASSERT_EQ(Names(databases), (std::vector<std::string>{"b", "DUP", "lone", "roads", "sub/x"}));
  EXPECT_EQ(databases[0].found.coordinates.path, "B.lsf");
  EXPECT_EQ(databases[0].found.parameters, "b.prj");
  // dup.ndx and DUP.NDX both fit the name, so neither is chosen and the database stays unpaired
  // though its coordinate file is there.
  EXPECT_EQ(databases[1].found.index.found, Found::kSeveral);
  EXPECT_EQ(databases[2].found.index.found, Found::kNone);
  // For a file that was not found the path is the name it would have beside lone.lsf.
  EXPECT_EQ(databases[2].found.index.path, "lone.ndx");
  EXPECT_EQ(databases[3].found.coordinates.path, "ROADS.LSF");
  // The folder keeps its slash, so that folder and name joined give "sub/x".
  EXPECT_EQ(databases[4].folder, "sub/");
  EXPECT_EQ(databases[4].found.index.path, "sub/x.NDX");
  EXPECT_EQ(databases[4].found.parameters, "sub/X.PAR");
  std::vector<bool> paired;
  for (const ShelfDatabase& d : databases) paired.push_back(d.Paired());
  EXPECT_EQ(paired, (std::vector<bool>{true, false, false, true, true}));
}

// Each database's files found in the listing are told by their places in
// it, so that a view can look up what else it keeps of those entries.
TEST(ShelfDatabases, TellWhereTheirFilesStandInTheListing) {
  // The files are listed out of order, with pairs apart, so that places in the sorted result
  // cannot pass for places in the listing.
  const std::vector<ShelfEntry> entries =
      Entries({"sub/", "sub/x.LSF", "notes.txt", "ROADS.LSF", "sub/x.NDX", "roads.ndx",
               "dup.ndx", "DUP.NDX", "dup.lsf", "lone.lsf", "sub/X.par"});
  const std::vector<ShelfDatabase> databases = ShelfDatabases(entries, true);
  ASSERT_EQ(Names(databases), (std::vector<std::string>{"DUP", "lone", "roads", "sub/x"}));
  for (const ShelfDatabase& d : databases) {
    SCOPED_TRACE(d.Name());
    if (d.found.index.Exists()) {
      // The place is optional and must be checked before it is used as an index.
      ASSERT_TRUE(d.indexEntry);
      EXPECT_EQ(entries[*d.indexEntry].path, d.found.index.path);
    } else {
      EXPECT_FALSE(d.indexEntry);
    }
    if (d.found.coordinates.Exists()) {
      ASSERT_TRUE(d.coordinateEntry);
      EXPECT_EQ(entries[*d.coordinateEntry].path, d.found.coordinates.path);
    } else {
      EXPECT_FALSE(d.coordinateEntry);
    }
    if (d.found.parameters) {
      ASSERT_TRUE(d.parametersEntry);
      EXPECT_EQ(entries[*d.parametersEntry].path, *d.found.parameters);
    } else {
      EXPECT_FALSE(d.parametersEntry);
    }
  }
  // Places count from 0: dup.lsf is the ninth entry, so 8. The index of "lone" was not found and
  // therefore has no place.
  EXPECT_EQ(databases[0].coordinateEntry, 8u);
  EXPECT_EQ(databases[1].indexEntry, std::nullopt);
  EXPECT_EQ(databases[2].indexEntry, 5u);
  EXPECT_EQ(databases[3].coordinateEntry, 1u);
  EXPECT_EQ(databases[3].parametersEntry, 10u);
}

// The folder's own databases come first even where a subfolder's name would sort earlier: a/m
// follows z. Among the subfolders a comes before b although b is listed first, and b/k precedes
// b/c/a from the folder below.
TEST(ShelfDatabases, SubfoldersComeAfterTheFoldersOwnAndOnlyWhenAsked) {
  const std::vector<ShelfEntry> entries =
      Entries({"z.ndx", "z.lsf", "b/", "b/k.NDX", "b/k.LSF", "b/c/", "b/c/a.NDX", "b/c/a.LSF",
               "a/", "a/m.ndx", "a/m.lsf", "A.NDX", "A.LSF", "w.NDX/", "w.NDX/q.ndx",
               "w.NDX/q.lsf"});
  EXPECT_EQ(Names(ShelfDatabases(entries, false)), (std::vector<std::string>{"A", "w", "z"}));
  const std::vector<ShelfDatabase> all = ShelfDatabases(entries, true);
  // A folder named like an index file is the index file of its name.
  EXPECT_EQ(Names(all), (std::vector<std::string>{"A", "w", "z", "a/m", "b/k", "b/c/a"}));
  // Since w.NDX counts as an index file, the q files inside it do not appear as a database of
  // their own.
  EXPECT_EQ(all[1].found.index.path, "w.NDX");
  EXPECT_EQ(all[5].found.coordinates.path, "b/c/a.LSF");
}

}  // namespace
}  // namespace quintaro::mapdb
