// Temporary names: their form, which entries count as another process's
// leftovers, and the removal of the stale ones only; the channels' new-file
// open and their rename with and without replacing.
#include "files/staged_names.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/channels.h"
#include "tests/files/channel_fixtures.h"
#include "tests/support/temp_dir.h"

namespace quintaro::files {
namespace {

using fixtures::FailureOf;
using testsupport::FileExists;
using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

// The id of a process that has ended (and been reaped).
pid_t EndedProcess() {
  const pid_t pid = ::fork();
  // _exit ends the child without running the exit handlers or flushing the output buffers it
  // copied from the test process.
  if (pid == 0) ::_exit(0);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // Reaping matters: until then the ended child keeps its id as a zombie, and kill(pid, 0) would
  // still succeed.
  return pid;
}

// Builds the expected name apart from StagedPath, so the form is fixed here: ROADS.DIG, host box
// and process 42 give .ROADS.DIG.box.42.quintaro-tmp.
std::string Staged(const std::string& name, const std::string& host, pid_t pid) {
  return "." + name + "." + host + "." + std::to_string(pid) + ".quintaro-tmp";
}

TEST(StagedNames, FormedInTheFileFolderFromItsNameHostAndProcess) {
  const std::string host = StagingHost();
  ASSERT_FALSE(host.empty());
  // The host becomes part of a single file name, which a slash would split into a folder and a
  // name.
  for (const char c : host) EXPECT_NE(c, '/');
  EXPECT_EQ(StagedPath("maps/ROADS.DIG"), "maps/" + Staged("ROADS.DIG", host, ::getpid()));
  EXPECT_EQ(StagedPath("ROADS.DIG"), Staged("ROADS.DIG", host, ::getpid()));
}

// Judges names alone, without any files. Each row that is not stale, except the plain ROADS.DIG,
// changes one part of the stale form, so a failing row points to the part that was not checked.
TEST(StagedNames, OnlyTheExactFormOfAnEndedProcessOfThisHostIsStale) {
  const std::string host = StagingHost();
  const pid_t ended = EndedProcess();
  const std::string pid = std::to_string(ended);
  // The row with a 0 before the id would parse to the same number, but std::to_string writes no
  // leading zero, so such a name was not formed by this scheme. For process 1, kill(1, 0) fails
  // with EPERM for an ordinary user, and that still means a running process.
  const struct Case {
    std::string entry;
    bool stale;
  } cases[] = {
      {Staged("ROADS.DIG", host, ended), true},
      {Staged("ROADS.DIG", host, ::getpid()), true},   // an earlier holder of this id
      {Staged("ROADS.DIG", host, ::getppid()), false},  // runs
      {Staged("ROADS.DIG", host, 1), false},            // runs
      {Staged("ROADS.DIG", "other-host", ended), false},
      {Staged("ROADS.ATT", host, ended), false},       // another file's
      {Staged("ROADS.DIG", host, ended) + ".bak", false},
      {Staged("ROADS.DIG", host, ended).substr(1), false},  // not hidden
      {"." + std::string("ROADS.DIG.") + host + ".0" + pid + ".quintaro-tmp", false},
      {"." + std::string("ROADS.DIG.") + host + ".x" + pid + ".quintaro-tmp", false},
      {"." + std::string("ROADS.DIG.") + host + "..quintaro-tmp", false},
      {".ROADS.DIG." + pid + ".quintaro-tmp", false},  // no host
      {"ROADS.DIG", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsStaleStaged(c.entry, "ROADS.DIG"), c.stale) << c.entry;
  }
}

TEST(StagedNames, RemovesTheStaleFilesOfTheNamesAndNothingElse) {
  TempDir dir;
  const std::string host = StagingHost();
  const pid_t ended = EndedProcess();
  const std::vector<std::string> stale = {Staged("ROADS.DIG", host, ended),
                                          Staged("ROADS.SIT", host, ended)};
  const std::vector<std::string> kept = {
      Staged("ROADS.DIG", host, ::getppid()),  // its process runs
      Staged("RIVERS.DIG", host, ended),       // another database's
      Staged("ROADS.DIG", "elsewhere", ended), "ROADS.DIG", "ROADS.NDX"};
  for (const auto& name : stale) WriteFileBytes(dir / name, "x");
  for (const auto& name : kept) WriteFileBytes(dir / name, "x");
  // A folder and a link of the stale form are no files of ours.
  const std::string folderName = Staged("ROADS.ATT", host, ended);
  ASSERT_EQ(::mkdir((dir / folderName).c_str(), 0755), 0);
  // A second ended process gives the link an id of its own; with the first id its name would be
  // the folder's, and symlink would fail because the name is taken.
  const std::string linkName = Staged("ROADS.ATT", host, EndedProcess());
  ASSERT_EQ(::symlink("ROADS.NDX", (dir / linkName).c_str()), 0);

  Channels channels;
  // ROADS.ATT is asked for although only the folder and the link carry its name, so they survive
  // because of what they are and not because their name was left out.
  const std::vector<std::string> names = {"ROADS.DIG", "ROADS.ATT", "ROADS.SIT"};
  EXPECT_EQ(RemoveStaleStaged(channels, dir.Path() + "/", names), 2);
  for (const auto& name : stale) EXPECT_FALSE(FileExists(dir / name)) << name;
  for (const auto& name : kept) EXPECT_TRUE(FileExists(dir / name)) << name;
  EXPECT_TRUE(FileExists(dir / folderName));
  EXPECT_TRUE(FileExists(dir / linkName));
  // ROADS.NDX is what the link points to, so its content shows that nothing was done through the
  // link.
  EXPECT_EQ(ReadFileBytes(dir / "ROADS.NDX"), "x");
}

TEST(NewFiles, AnExistingNameOrLinkIsNeverOpenedOrFollowed) {
  TempDir dir;
  WriteFileBytes(dir / "TARGET", "keep");
  ASSERT_EQ(::symlink((dir / "TARGET").c_str(), (dir / "LINK").c_str()), 0);
  // A check that follows links finds nothing behind this one, and a plain creating open would then
  // make NOWHERE through it. Only an exclusive create refuses the link itself.
  ASSERT_EQ(::symlink((dir / "NOWHERE").c_str(), (dir / "DANGLING").c_str()), 0);
  Channels channels;
  for (const char* name : {"TARGET", "LINK", "DANGLING"}) {
    const FileFailure failure = FailureOf([&] { channels.OpenForWritingNew(1, dir / name); });
    EXPECT_EQ(failure.code, kFileAlreadyExists) << name;
    EXPECT_FALSE(channels.IsOpen(1)) << name;
  }
  EXPECT_EQ(ReadFileBytes(dir / "TARGET"), "keep");
  EXPECT_FALSE(FileExists(dir / "NOWHERE"));
  // The three refusals left channel 1 free, so the same number serves here.
  channels.OpenForWritingNew(1, dir / "NEW");
  channels.Write(1, "new\r\n");
  channels.Close(1);
  EXPECT_EQ(ReadFileBytes(dir / "NEW"), "new\r\n");
}

TEST(Rename, ReplacesOnlyWhenAskedAndIsSeenByTheFaultHook) {
  TempDir dir;
  WriteFileBytes(dir / "A", "a");
  WriteFileBytes(dir / "B", "b");
  Channels channels;
  const FileFailure taken = FailureOf([&] { channels.Rename(dir / "A", dir / "B", false); });
  EXPECT_EQ(taken.code, kFileAlreadyExists);
  EXPECT_EQ(taken.operation, Operation::kRename);
  // The failure names the target, since B is what stands in the way, and not the file to be moved.
  EXPECT_EQ(taken.fileName, dir / "B");
  EXPECT_EQ(ReadFileBytes(dir / "A"), "a");
  EXPECT_EQ(ReadFileBytes(dir / "B"), "b");

  channels.Rename(dir / "A", dir / "C", false);
  EXPECT_FALSE(FileExists(dir / "A"));
  EXPECT_EQ(ReadFileBytes(dir / "C"), "a");
  channels.Rename(dir / "C", dir / "B", true);
  EXPECT_EQ(ReadFileBytes(dir / "B"), "a");
  EXPECT_FALSE(FileExists(dir / "C"));

  std::vector<std::string> seen;
  // A result other than 0 becomes the code of the failure, and 0 lets the operation go on. Only
  // renames are recorded and refused here.
  channels.SetFaultHook([&](Operation op, int channel, const std::string& name, std::uint64_t) {
    if (op == Operation::kRename) seen.push_back(std::to_string(channel) + " " + name);
    return op == Operation::kRename ? static_cast<std::int16_t>(kDiskNotReady) : std::int16_t{0};
  });
  EXPECT_EQ(FailureOf([&] { channels.Rename(dir / "B", dir / "D", true); }).code, kDiskNotReady);
  // A rename belongs to no open channel and is reported as channel 0 with the new name; the single
  // entry shows that the hook was asked once.
  EXPECT_EQ(seen, std::vector<std::string>{"0 " + (dir / "D")});
  // B is still there and D was not made, so the hook's refusal comes before the files are touched.
  EXPECT_TRUE(FileExists(dir / "B"));
  EXPECT_FALSE(FileExists(dir / "D"));
}

}  // namespace
}  // namespace quintaro::files
