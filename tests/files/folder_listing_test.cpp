// A folder of the file system as the name rule sees it: what is there as
// given, its entries, the paths of its entries, and where a path lies.
#include "files/folder_listing.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace quintaro::files
