// The databases of a shelf's listing: the pairing by the one rule, the
// order, the subfolders, and what stays unpaired; and the check's keys.
#include "mapdb/shelf_databases.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mapdb/check_report.h"

namespace quintaro::mapdb {
namespace {

using Found = NameLookup::Found;

std::vector<ShelfEntry> Files(std::vector<std::string> paths) {
  std::vector<ShelfEntry> entries;
  for (std::string& path : paths) {
    const bool folder = !path.empty() && path.back() == '/';
    if (folder) path.pop_back();
    entries.push_back({path, folder});
  }
  return entries;
}

std::vector<std::string> Names(const std::vector<ShelfDatabase>& databases) {
  std::vector<std::string> names;
  for (const ShelfDatabase& d : databases) names.push_back(d.name);
  return names;
}

TEST(ShelfDatabases, PairsEachNameIgnoringCaseInTheOrderOfTheNames) {
  const std::vector<ShelfEntry> entries =
      Files({"roads.ndx", "ROADS.LSF", "b.NDX", "B.lsf", "Alpha.Ndx", "alpha.lsf", "notes.txt",
             "b.prj", "ALPHA.PAR"});
  const std::vector<ShelfDatabase> databases = ShelfDatabases(entries, false);
  ASSERT_EQ(Names(databases), (std::vector<std::string>{"Alpha", "b", "roads"}));
  EXPECT_EQ(databases[0].index.path, "Alpha.Ndx");
  EXPECT_EQ(databases[0].coordinates.path, "alpha.lsf");
  EXPECT_EQ(databases[0].coordinates.found, Found::kIgnoringCase);
  EXPECT_EQ(databases[0].parameters, "ALPHA.PAR");
  EXPECT_EQ(databases[1].coordinates.path, "B.lsf");
  EXPECT_EQ(databases[1].parameters, "b.prj");
  EXPECT_EQ(databases[2].coordinates.path, "ROADS.LSF");
  EXPECT_EQ(databases[2].parameters, std::nullopt);
  for (const ShelfDatabase& d : databases) EXPECT_TRUE(d.Paired()) << d.name;
}

TEST(ShelfDatabases, APartnerMissingOrTwoFilesOfOneNameLeaveItUnpaired) {
  const struct {
    std::vector<std::string> files;
    Found index;
    Found coordinates;
    const char* name;
  } cases[] = {
      {{"ROADS.NDX"}, Found::kAsGiven, Found::kNone, "ROADS"},
      {{"roads.lsf"}, Found::kNone, Found::kAsGiven, "roads"},
      {{"dup.ndx", "DUP.NDX", "dup.lsf"}, Found::kSeveral, Found::kIgnoringCase, "DUP"},
      {{"x.ndx", "X.LSF", "x.Lsf"}, Found::kAsGiven, Found::kSeveral, "x"},
      {{"y.lsf", "Y.LSF"}, Found::kNone, Found::kSeveral, "Y"},
  };
  for (const auto& c : cases) {
    const std::vector<ShelfEntry> entries = Files(c.files);
    const std::vector<ShelfDatabase> databases = ShelfDatabases(entries, false);
    ASSERT_EQ(databases.size(), 1u) << c.files[0];
    EXPECT_EQ(databases[0].name, c.name);
    EXPECT_EQ(databases[0].index.found, c.index) << c.files[0];
    EXPECT_EQ(databases[0].coordinates.found, c.coordinates) << c.files[0];
    EXPECT_FALSE(databases[0].Paired());
  }
  const std::vector<ShelfEntry> dup = Files({"dup.ndx", "DUP.NDX", "dup.lsf"});
  const ShelfDatabase d = ShelfDatabases(dup, false)[0];
  EXPECT_EQ(d.index.first, "DUP.NDX");
  EXPECT_EQ(d.index.second, "dup.ndx");
  // The missing file is named as the partner would be.
  const std::vector<ShelfEntry> lone = Files({"maps/roads.lsf", "maps/"});
  EXPECT_EQ(ShelfDatabases(lone, true)[0].index.path, "maps/roads.ndx");
}

TEST(ShelfDatabases, SubfoldersComeAfterTheFoldersOwnAndOnlyWhenAsked) {
  const std::vector<ShelfEntry> entries =
      Files({"z.ndx", "z.lsf", "b/", "b/k.NDX", "b/k.LSF", "b/c/", "b/c/a.NDX", "b/c/a.LSF",
             "a/", "a/m.ndx", "a/m.lsf", "A.NDX", "A.LSF", "w.NDX/", "w.NDX/q.ndx",
             "w.NDX/q.lsf"});
  EXPECT_EQ(Names(ShelfDatabases(entries, false)), (std::vector<std::string>{"A", "w", "z"}));
  const std::vector<ShelfDatabase> all = ShelfDatabases(entries, true);
  // A folder named like an index file is the index file of its name.
  EXPECT_EQ(Names(all), (std::vector<std::string>{"A", "w", "z", "a/m", "b/k", "b/c/a"}));
  EXPECT_EQ(all[1].index.path, "w.NDX");
  EXPECT_EQ(all[3].folder, "a/");
  EXPECT_EQ(all[5].coordinates.path, "b/c/a.LSF");
}

TEST(CheckReport, TheKeysOfTheCheckInTheirOrder) {
  std::vector<std::string> names;
  for (const CheckKey& key : CheckKeys()) names.emplace_back(key.name);
  EXPECT_EQ(names, (std::vector<std::string>{"database", "kind", "header_items", "index_items",
                                              "points", "damaged_items", "missing_points",
                                              "status", "reason"}));
  // An unreadable database: the figures of its items are not known, the
  // reason is.
  const CheckReport several = SeveralFilesReport("DUP", "DUP.NDX", "dup.ndx");
  const std::string reason = ReasonText(several, "");
  EXPECT_EQ(reason, "DUP.NDX and dup.ndx both match one file of the database: neither is read");
  EXPECT_EQ(CheckKeyValue(3, several, reason).type, CheckValue::Type::kNull);
  EXPECT_EQ(CheckKeyValue(7, several, reason).text, "unreadable");
  EXPECT_EQ(CheckKeyValue(8, several, reason).text, reason);
  CheckReport clean;
  clean.status = CheckStatus::kClean;
  clean.headerItems = 2.5f;
  clean.check.indexItems = 2;
  EXPECT_EQ(CheckKeyValue(2, clean, "").text, "2.5");
  EXPECT_EQ(CheckKeyValue(3, clean, "").integer, 2);
  EXPECT_EQ(CheckKeyValue(8, clean, "").type, CheckValue::Type::kNull);
  EXPECT_TRUE(CheckKeys()[8].leftOutWhenNull);
}

}  // namespace
}  // namespace quintaro::mapdb
