// The channel table: names and channel numbers it refuses, misuse of a
// channel, and the fault hook's calls and the failures it makes.
#include "files/channels.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/files/channel_fixtures.h"
#include "tests/support/temp_dir.h"

namespace quintaro::files {
namespace {

using fixtures::FailureOf;
using fixtures::Pattern;
using fixtures::ReadAtAsString;
using testsupport::FileExists;
using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

// Runs a Channels object against real files in a temporary directory and checks each FileFailure
// for its code, operation or file name. The first two tests provoke failures through bad names,
// bad numbers and wrong use. The others install a hook with SetFaultHook: a nonzero return becomes
// the code of the failure, and zero lets the operation go on. FailureOf turns the exception into a
// value, so the tests can then check what it left behind, such as open channels and file bytes.
TEST(ChannelUse, NameWithANulByteIsABadFileNameAndTouchesNothing) {
  TempDir dir;
  // The part before the NUL names an existing file, which must survive.
  const std::string existing = dir / "MAP.NDX";
  WriteFileBytes(existing, "keep");
  // The NUL is added as a one-character std::string because a plain C string literal would end
  // there and lose the ".DIG".
  const std::string name = existing + std::string(1, '\0') + ".DIG";
  const struct Case {
    const char* what;
    Operation operation;
    std::function<void(Channels&)> use;
  } cases[] = {
      {"random", Operation::kOpen, [&](Channels& c) { c.OpenRandom(2, name); }},
      {"reading", Operation::kOpen, [&](Channels& c) { c.OpenForReading(1, name); }},
      {"writing", Operation::kOpen, [&](Channels& c) { c.OpenForWriting(1, name); }},
      {"delete", Operation::kDelete, [&](Channels& c) { c.Delete(name); }},
  };
  for (const Case& c : cases) {
    Channels channels;
    const FileFailure failure = FailureOf([&] { c.use(channels); });
    EXPECT_EQ(failure.code, kBadFileName) << c.what;
    EXPECT_EQ(failure.operation, c.operation) << c.what;
    // std::string compares by length, so this holds only if the failure carries the whole name,
    // including the part after the NUL.
    EXPECT_EQ(failure.fileName, name) << c.what;
    EXPECT_FALSE(channels.IsOpen(1)) << c.what;
    EXPECT_FALSE(channels.IsOpen(2)) << c.what;
    EXPECT_EQ(ReadFileBytes(existing), "keep") << c.what;
  }
}

TEST(ChannelUse, MisuseIsReported) {
  TempDir dir;
  const std::string path = dir / "F";
  WriteFileBytes(path, "12345678");
  Channels channels;
  EXPECT_EQ(FailureOf([&] { channels.OpenForReading(0, path); }).code, kBadFileNameOrNumber);
  EXPECT_EQ(FailureOf([&] { channels.OpenForReading(6, path); }).code, kBadFileNameOrNumber);
  channels.OpenRandom(2, path);
  // It is the channel number that is taken, not the file: FailsReadsAtTheirOffsets opens one path
  // on channels 3 and 5 together.
  EXPECT_EQ(FailureOf([&] { channels.OpenForReading(2, path); }).code, kFileAlreadyOpen);
  EXPECT_EQ(FailureOf([&] { channels.Write(2, "x"); }).code, kBadFileMode);
  EXPECT_EQ(FailureOf([&] { channels.ReadByte(2); }).code, kBadFileMode);
  std::uint8_t out[4];
  // Channel 4 is a valid number but not open yet, and gives the same code as 0 and 6. Once it is
  // open for writing, the same call gives kBadFileMode instead.
  EXPECT_EQ(FailureOf([&] { channels.ReadAt(4, 0, out); }).code, kBadFileNameOrNumber);
  EXPECT_EQ(FailureOf([&] { channels.FileSize(4); }).code, kBadFileNameOrNumber);
  channels.OpenForWriting(4, dir / "W");
  EXPECT_EQ(FailureOf([&] { channels.ReadAt(4, 0, out); }).code, kBadFileMode);
  channels.Close(4);
  channels.Close(4);  // not open: nothing happens
  EXPECT_EQ(channels.FileName(4), "");
  channels.CloseAll();
  EXPECT_FALSE(channels.IsOpen(2));
}

struct HookCall {
  Operation op;
  int channel;
  // The hook's last argument. For a write it is the number of bytes that left before this block: 0
  // for the first block, one block's size for the second.
  std::uint64_t written;
};

// Write collects chunks and asks the hook only when a full block leaves, so the failure surfaces
// in a later Write than the one that supplied most of the lost bytes.
TEST(FaultHook, FailsTheSecondBlockWhenItLeaves) {
  TempDir dir;
  const std::string path = dir / "A.ATT";
  Channels channels;
  std::vector<HookCall> calls;
  channels.SetFaultHook([&](Operation op, int channel, const std::string& name,
                            std::uint64_t written) -> int16_t {
    EXPECT_EQ(name, path);
    calls.push_back({op, channel, written});
    return op == Operation::kWrite && written > 0 ? kDiskFull : 0;
  });
  channels.OpenForWriting(4, path);
  const std::string chunk(1000, 'z');
  std::uint64_t accepted = 0;
  FileFailure failure{0, "", Operation::kOpen};
  try {
    // Only the thrown failure ends this loop, so the hook has to fail at some block. The chunk
    // whose Write throws is not counted in accepted.
    for (;;) {
      channels.Write(4, chunk);
      accepted += chunk.size();
    }
  } catch (const FileFailure& f) {
    failure = f;
  }
  EXPECT_EQ(failure.code, kDiskFull);
  EXPECT_EQ(failure.operation, Operation::kWrite);
  EXPECT_EQ(failure.fileName, path);
  // One block made it; the failure came with the write that filled the next.
  const std::uint64_t block = ReadFileBytes(path).size();
  EXPECT_GE(block, 64u * 1024);
  EXPECT_EQ(ReadFileBytes(path), std::string(block, 'z'));
  // With a block of 65536, two blocks are 131072 bytes: 131 chunks (131000) are accepted and the
  // 132nd, reaching 132000, throws.
  EXPECT_GE(accepted + chunk.size(), 2 * block);
  EXPECT_LT(accepted, 2 * block);
  // One open and two blocks: the many small writes in between never reach the hook.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].op, Operation::kOpen);
  EXPECT_EQ(calls[2].written, block);
  // Writing on reports the same failure; closing neither writes nor throws.
  EXPECT_EQ(FailureOf([&] { channels.Write(4, chunk); }).code, kDiskFull);
  channels.Close(4);
  EXPECT_FALSE(channels.IsOpen(4));
  EXPECT_EQ(ReadFileBytes(path).size(), block);
}

TEST(FaultHook, FailuresAtCloseOpenAndDelete) {
  TempDir dir;
  struct Case {
    // The operation the hook refuses, as against the one that the failure thrown by Close must
    // name.
    Operation failing;
    Operation reported;
  } cases[] = {
      {Operation::kWrite, Operation::kWrite},  // the last block, sent by Close
      {Operation::kClose, Operation::kClose},
  };
  for (const Case& c : cases) {
    const std::string path = dir / "S.SIT";
    Channels channels;
    channels.SetFaultHook([&](Operation op, int, const std::string&, std::uint64_t) -> int16_t {
      return op == c.failing ? kDeviceIoError : 0;
    });
    channels.OpenForWriting(5, path);
    // These six bytes do not fill a block, so they wait until Close sends them. That is why a
    // failing kWrite first shows up at Close.
    channels.Write(5, "site\r\n");
    const FileFailure failure = FailureOf([&] { channels.Close(5); });
    EXPECT_EQ(failure.code, kDeviceIoError);
    EXPECT_EQ(failure.operation, c.reported);
    // Close gives up the channel even when it throws, so a second close has nothing to repeat.
    EXPECT_FALSE(channels.IsOpen(5));
    channels.CloseAll();  // nothing left to report
  }

  Channels channels;
  channels.SetFaultHook([](Operation op, int, const std::string&, std::uint64_t) -> int16_t {
    return op == Operation::kOpen || op == Operation::kDelete ? kDiskNotReady : 0;
  });
  EXPECT_EQ(FailureOf([&] { channels.OpenForWriting(1, dir / "N.DIG"); }).code, kDiskNotReady);
  // A refused open must not leave an empty file behind, just as the refused delete below must
  // leave its file in place.
  EXPECT_FALSE(FileExists(dir / "N.DIG"));
  WriteFileBytes(dir / "K.DIG", "keep");
  EXPECT_EQ(FailureOf([&] { channels.Delete(dir / "K.DIG"); }).code, kDiskNotReady);
  EXPECT_TRUE(FileExists(dir / "K.DIG"));
}

TEST(FaultHook, FailsReadsAtTheirOffsets) {
  TempDir dir;
  const std::string path = dir / "M.LSF";
  WriteFileBytes(path, Pattern(200000));
  Channels channels;
  std::vector<std::uint64_t> offsets;
  channels.SetFaultHook([&](Operation op, int, const std::string&, std::uint64_t at) -> int16_t {
    // Opens return before the push, so offsets records reads only. For a read, the last argument
    // is its offset in the file.
    if (op != Operation::kRead) return 0;
    offsets.push_back(at);
    return at >= 100000 ? kDeviceIoError : 0;
  });
  channels.OpenRandom(3, path);
  EXPECT_EQ(ReadAtAsString(channels, 3, 0, 65536).size(), 65536u);
  EXPECT_EQ(ReadAtAsString(channels, 3, 65536, 16).size(), 16u);
  const FileFailure failure = FailureOf([&] { ReadAtAsString(channels, 3, 143984, 16); });
  EXPECT_EQ(failure.code, kDeviceIoError);
  EXPECT_EQ(failure.operation, Operation::kRead);
  EXPECT_EQ(failure.fileName, path);
  // One hook call for each ReadAt so far, the refused one included.
  ASSERT_EQ(offsets.size(), 3u);
  EXPECT_EQ(offsets[0], 0u);
  EXPECT_EQ(offsets[2], 143984u);

  // A text channel fails at the first block from byte 100000 on, and not
  // at the end of the file.
  channels.OpenForReading(5, path);
  std::size_t served = 0;
  const FileFailure textFailure = FailureOf([&] {
    while (channels.ReadByte(5) != -1) ++served;
  });
  EXPECT_EQ(textFailure.operation, Operation::kRead);
  EXPECT_GE(served, 100000u);
  EXPECT_LT(served, 200000u);
  // The text channel's refused block is the last offset recorded. All bytes before it were served
  // first, so the count equals that offset.
  EXPECT_EQ(served, offsets.back());
}

// Each channel holds one unsent byte, so both fail when closed. The codes differ by channel to
// show which failure is reported.
TEST(FaultHook, CloseAllClosesEveryChannelAndReportsTheFirstFailure) {
  TempDir dir;
  Channels channels;
  channels.SetFaultHook([](Operation op, int channel, const std::string&,
                           std::uint64_t) -> int16_t {
    return op == Operation::kWrite ? static_cast<int16_t>(channel == 1 ? kDiskFull : kDeviceIoError)
                                   : 0;
  });
  channels.OpenForWriting(1, dir / "A");
  channels.OpenForWriting(4, dir / "B");
  channels.Write(1, "a");
  channels.Write(4, "b");
  const FileFailure failure = FailureOf([&] { channels.CloseAll(); });
  EXPECT_EQ(failure.code, kDiskFull);
  EXPECT_EQ(failure.fileName, dir / "A");
  EXPECT_FALSE(channels.IsOpen(1));
  // Channel 4 is closed although channel 1 failed before it: CloseAll finishes the round and still
  // throws the first failure.
  EXPECT_FALSE(channels.IsOpen(4));
}

}  // namespace
}  // namespace quintaro::files
