// Name resolution that ignores case.
#include "files/resolve_name.h"

#include <filesystem>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace quintaro::files {
namespace {

using testsupport::TempDir;
using testsupport::WriteFileBytes;

TEST(ResolveIgnoringCase, FindsTheOneMatchOnly) {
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
  for (const auto& [typed, resolved] : cases) EXPECT_EQ(ResolveIgnoringCase(typed), resolved);

  // A bare name is looked up in the working directory and stays bare.
  const std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(dir.Path());
  const std::string bare = ResolveIgnoringCase("ROADS.NDX");
  std::filesystem::current_path(here);
  EXPECT_EQ(bare, "roads.ndx");
}

}  // namespace
}  // namespace quintaro::files
