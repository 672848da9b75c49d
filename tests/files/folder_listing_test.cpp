// A folder of the file system as the name rule sees it: what is there as
// given, its entries, the paths of its entries, and where a path lies.
#include "files/folder_listing.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "files/folder_read.h"

#include "tests/support/temp_dir.h"

namespace quintaro::files {
namespace {

using testsupport::TempDir;
using testsupport::WriteFileBytes;

TEST(SplitPath, FolderAndName) {
  const struct {
    const char* path;
    const char* folder;
    const char* name;
  } cases[] = {
      {"ROADS.NDX", "", "ROADS.NDX"},
      {"maps/ROADS.NDX", "maps/", "ROADS.NDX"},
      {"/a/b/ROADS", "/a/b/", "ROADS"},
      {"maps/", "maps/", ""},
  };
  for (const auto& c : cases) {
    const PathInFolder at = SplitPath(c.path);
    EXPECT_EQ(at.folder, c.folder) << c.path;
    EXPECT_EQ(at.name, c.name) << c.path;
  }
}

TEST(PosixFolder, HasNamesAndPaths) {
  TempDir dir;
  WriteFileBytes(dir / "roads.ndx", "");
  WriteFileBytes(dir / "MAP.NDX", "keep");
  PosixFolder folder(dir.Path() + "/");
  EXPECT_TRUE(folder.Has("roads.ndx"));
  EXPECT_FALSE(folder.Has("ROADS.NDX"));
  EXPECT_FALSE(folder.Has(""));
  // The part before the NUL names an existing file: the name is not that
  // file's.
  EXPECT_FALSE(folder.Has("MAP.NDX" + std::string(1, '\0') + ".DIG"));
  EXPECT_FALSE(folder.ExistsUnlisted("ROADS.NDX"));
  std::vector<std::string> names(folder.Names().begin(), folder.Names().end());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".", "..", "MAP.NDX", "roads.ndx"}));
  EXPECT_EQ(folder.PathOf("roads.ndx"), dir / "roads.ndx");

  // A folder that cannot be listed has no entries; a bare name is in the
  // working directory and stays bare.
  EXPECT_TRUE(PosixFolder(dir / "nodir/").Names().empty());
  const std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(dir.Path());
  PosixFolder working("");
  const bool has = working.Has("roads.ndx");
  const std::size_t entries = working.Names().size();
  std::filesystem::current_path(here);
  EXPECT_TRUE(has);
  EXPECT_EQ(entries, 4u);
  EXPECT_EQ(working.PathOf("roads.ndx"), "roads.ndx");
}

TEST(ListedFolder, NamesListedBeforeAndNoSystemCall) {
  ListedFolder folder("shelf/", {"ROADS.NDX", "roads.lsf"});
  EXPECT_TRUE(folder.Has("ROADS.NDX"));
  EXPECT_FALSE(folder.Has("roads.ndx"));
  EXPECT_FALSE(folder.Has(""));
  EXPECT_EQ(folder.Names().size(), 2u);
  EXPECT_EQ(folder.PathOf("roads.lsf"), "shelf/roads.lsf");
}

TEST(ReadFolder, EntriesWithTheirKindsOnce) {
  TempDir dir;
  WriteFileBytes(dir / "MAP.NDX", "");
  ASSERT_TRUE(std::filesystem::create_directory(dir / "SUB"));
  ASSERT_TRUE(std::filesystem::create_directory(dir / "FOLD.NDX"));
  std::filesystem::create_symlink("SUB", dir / "LINK");
  const FolderRead read = ReadFolder(dir.Path());
  ASSERT_TRUE(read.listed);
  ASSERT_EQ(read.names.size(), read.kinds.size());
  std::vector<std::pair<std::string, EntryKind>> entries;
  for (std::size_t i = 0; i < read.names.size(); ++i) {
    entries.emplace_back(read.names[i], read.kinds[i]);
  }
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, (std::vector<std::pair<std::string, EntryKind>>{
                         {"FOLD.NDX", EntryKind::kFolder},
                         {"LINK", EntryKind::kLink},
                         {"MAP.NDX", EntryKind::kOther},
                         {"SUB", EntryKind::kFolder}}));
  EXPECT_TRUE(IsFolder(dir / "FOLD.NDX"));
  EXPECT_TRUE(IsFolder(dir / "LINK"));  // through the link
  EXPECT_FALSE(IsFolder(dir / "MAP.NDX"));
  EXPECT_FALSE(IsFolder(dir / "NONE"));

  const FolderRead missing = ReadFolder(dir / "NONE");
  EXPECT_FALSE(missing.listed);
  EXPECT_EQ(missing.error, ENOENT);
  EXPECT_TRUE(missing.names.empty());
}

}  // namespace
}  // namespace quintaro::files
