// The reading channels: random reads at any offset, text read byte by byte,
// and what each refuses to open.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "files/channels.h"
#include "tests/files/channel_fixtures.h"
#include "tests/support/temp_dir.h"

namespace quintaro::files {
namespace {

using fixtures::FailureOf;
using fixtures::Pattern;
using fixtures::ReadAtAsString;
using testsupport::FileExists;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

// Checks the reading side of Channels against real files in a temporary folder: a test writes its
// input, opens it under a channel number and compares what comes back with what it wrote. Random
// channels are asked for an offset and a length, while text channels are read forward until
// ReadByte gives -1. Opens that must fail run through FailureOf, which hands back the FileFailure
// to be compared. Channels is declared after TempDir, so it is destroyed first, while the folder
// is still there.
TEST(RandomChannel, ReadsAtAnyOffsetShortAtTheEndNothingBeyond) {
  TempDir dir;
  const std::string path = dir / "R.DAT";
  const std::string bytes = Pattern(100000);
  WriteFileBytes(path, bytes);
  Channels channels;
  channels.OpenRandom(2, path);
  // This first call after the open also uses up the size the open found, so the call after the
  // truncate gets the fresh 50; StatusAtTheOpen shows the difference.
  EXPECT_EQ(channels.FileSize(2), 100000u);
  EXPECT_EQ(ReadAtAsString(channels, 2, 0, 16), bytes.substr(0, 16));
  EXPECT_EQ(ReadAtAsString(channels, 2, 70000, 20000), bytes.substr(70000, 20000));
  EXPECT_EQ(ReadAtAsString(channels, 2, 99990, 16), bytes.substr(99990));  // short
  EXPECT_EQ(ReadAtAsString(channels, 2, 100000, 16), "");
  // UINT64_MAX - 8 plus 16 wraps round to 7, so a range check that adds offset and length would
  // take this for a read near the start.
  EXPECT_EQ(ReadAtAsString(channels, 2, UINT64_MAX - 8, 16), "");
  // A file that shrinks while it is open: the size and the reads follow it.
  ASSERT_EQ(::truncate(path.c_str(), 50), 0);
  EXPECT_EQ(channels.FileSize(2), 50u);
  EXPECT_EQ(ReadAtAsString(channels, 2, 40, 16), bytes.substr(40, 10));
  channels.Close(2);
  EXPECT_FALSE(channels.IsOpen(2));
}

// What the open found: the size then, and an identity that two names of
// one file share and two files do not.
TEST(RandomChannel, StatusAtTheOpen) {
  TempDir dir;
  WriteFileBytes(dir / "A.NDX", Pattern(40));
  WriteFileBytes(dir / "B.NDX", Pattern(40));
  // The hard link is a second name for one inode, while B.NDX has equal content and size but an
  // inode of its own.
  ASSERT_EQ(::link((dir / "A.NDX").c_str(), (dir / "LINK.NDX").c_str()), 0);
  Channels channels;
  channels.OpenRandom(1, dir / "A.NDX");
  channels.OpenRandom(2, dir / "LINK.NDX");
  channels.OpenRandom(3, dir / "B.NDX");
  const FileStatus a = channels.OpenedStatus(1);
  EXPECT_EQ(a.size, 40u);
  EXPECT_EQ(channels.OpenedStatus(2).device, a.device);
  EXPECT_EQ(channels.OpenedStatus(2).inode, a.inode);
  EXPECT_NE(channels.OpenedStatus(3).inode, a.inode);
  // The status stays what the open found; the size is asked anew.
  ASSERT_EQ(::truncate((dir / "A.NDX").c_str(), 10), 0);
  // The order of the two calls matters: only the second one sees the 10 bytes that the truncate
  // left.
  EXPECT_EQ(channels.FileSize(1), 40u);  // the first time: the open's
  EXPECT_EQ(channels.FileSize(1), 10u);
  EXPECT_EQ(channels.OpenedStatus(1).size, 40u);
  channels.CloseAll();
}

TEST(RandomChannel, OpenFailuresCreateNothing) {
  TempDir dir;
  WriteFileBytes(dir / "plain", "x");
  ASSERT_EQ(::mkdir((dir / "folder").c_str(), 0755), 0);
  // The link points to itself, so resolving it fails with ELOOP and not as a missing file.
  ASSERT_EQ(::symlink("loop", (dir / "loop").c_str()), 0);
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
  // A plain file used as a folder gives kPathNotFound, but a folder that does not exist gives
  // kFileNotFound, just as a missing file does.
  struct Case {
    const char* name;
    int code;
  } cases[] = {
      {"missing.ndx", kFileNotFound},  {"folder", kPathFileAccessError},
      {"loop", kPathFileAccessError},  {"plain/inside", kPathNotFound},
      {"fifo", kPathFileAccessError},  {"nodir/x.ndx", kFileNotFound},
  };
  for (const Case& c : cases) {
    Channels channels;
    const std::string path = dir / c.name;
    const FileFailure failure = FailureOf([&] { channels.OpenRandom(2, path); });
    EXPECT_EQ(failure.code, c.code) << c.name;
    EXPECT_EQ(failure.fileName, path);
    EXPECT_EQ(failure.operation, Operation::kOpen);
    EXPECT_FALSE(channels.IsOpen(2));
  }
  EXPECT_FALSE(FileExists(dir / "missing.ndx"));
}

TEST(RandomChannel, ReadOnlyFileOpens) {
  TempDir dir;
  const std::string path = dir / "RO.DAT";
  WriteFileBytes(path, "abcd");
  // For an ordinary user mode 0444 refuses write access, so the open has to succeed without it.
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  Channels channels;
  channels.OpenRandom(2, path);
  EXPECT_EQ(ReadAtAsString(channels, 2, 0, 4), "abcd");
}

TEST(TextChannel, ReadsEveryByteThenEnd) {
  TempDir dir;
  const std::string path = dir / "T.TXT";
  const std::string bytes = Pattern(200000);
  WriteFileBytes(path, bytes);
  Channels channels;
  channels.OpenForReading(5, path);
  std::string got;
  // ReadByte returns an int so that -1 stays apart from the byte 0xFF, which has to arrive as 255;
  // the cast to char comes only after the test for the end.
  for (int b; (b = channels.ReadByte(5)) != -1;) got.push_back(static_cast<char>(b));
  EXPECT_EQ(got, bytes);
  EXPECT_EQ(channels.ReadByte(5), -1);
  EXPECT_EQ(channels.FileName(5), path);
}

TEST(TextChannel, ProbeFailures) {
  TempDir dir;
  ASSERT_EQ(::mkdir((dir / "folder").c_str(), 0755), 0);
  ASSERT_EQ(::symlink("self.DIG", (dir / "self.DIG").c_str()), 0);
  // A FIFO without a writer opens at once and reads as empty.
  ASSERT_EQ(::mkfifo((dir / "fifo.DIG").c_str(), 0644), 0);
  {
    Channels channels;
    channels.OpenForReading(1, dir / "fifo.DIG");
    EXPECT_EQ(channels.ReadByte(1), -1);
  }
  const std::pair<const char*, int> cases[] = {
      {"none.DIG", kFileNotFound}, {"folder", kPathFileAccessError},
      {"self.DIG", kPathFileAccessError}};
  for (const auto& [name, code] : cases) {
    Channels channels;
    const std::string path = dir / name;
    // The system's own open accepts a folder for reading, so the refusal has to be made by
    // OpenForReading itself and not left to the first ReadByte.
    EXPECT_EQ(FailureOf([&] { channels.OpenForReading(1, path); }).code, code) << name;
    EXPECT_FALSE(channels.IsOpen(1));
  }
}

}  // namespace
}  // namespace quintaro::files
