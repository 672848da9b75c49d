#include "files/channels.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace quintaro::files {
namespace {

using testsupport::FileExists;
using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

// Bytes 0, 1, 2, ... 250, 0, 1, ... : no two records of a usual length alike.
std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i % 251);
  return bytes;
}

// The bytes that ReadAt gives from `offset`, asking for `length`.
std::string ReadAtAsString(Channels& channels, int channel, std::uint64_t offset,
                           std::size_t length) {
  std::vector<std::uint8_t> out(length, 0xEE);
  const std::size_t got = channels.ReadAt(channel, offset, out);
  return std::string(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(got));
}

// Runs `body` and returns the failure it throws; fails the test if none.
template <typename Body>
FileFailure FailureOf(Body body) {
  try {
    body();
  } catch (const FileFailure& failure) {
    return failure;
  }
  ADD_FAILURE() << "no FileFailure thrown";
  return FileFailure{0, "", Operation::kOpen};
}

TEST(FailureCodes, TextsOfTheTable) {
  const std::pair<int, const char*> table[] = {
      {52, "Bad file name or number"}, {53, "File not found"},
      {54, "Bad file mode"},           {55, "File already open"},
      {57, "Device I/O error"},        {58, "File already exists"},
      {61, "Disk full"},               {62, "Input past end of file"},
      {64, "Bad file name"},           {67, "Too many files"},
      {68, "Device unavailable"},      {70, "Permission denied"},
      {71, "Disk not ready"},          {72, "Disk-media error"},
      {75, "Path/File access error"},  {76, "Path not found"},
  };
  for (const auto& [code, text] : table) EXPECT_STREQ(FailureText(code), text) << code;
  for (int code : {0, 51, 56, 63, 77, -1}) EXPECT_STREQ(FailureText(code), "") << code;
}

TEST(FailureCodes, LinuxErrorsMapOntoCodes) {
  const std::pair<int, int> table[] = {
      {ENOENT, 53},  {EACCES, 70},      {EPERM, 70},       {EROFS, 70},
      {ENOTDIR, 76}, {ENOSPC, 61},      {EDQUOT, 61},      {EFBIG, 61},
      {EIO, 57},     {EPIPE, 57},       {EMFILE, 67},      {ENFILE, 67},
      {ELOOP, 75},   {EISDIR, 75},      {ENAMETOOLONG, 64}, {ENXIO, 68},
      {ENODEV, 68},  {ENOMEDIUM, 71},   {EEXIST, 58},      {EBADF, 52},
      {EUCLEAN, 72}, {EOVERFLOW, 57},
  };
  for (const auto& [err, code] : table) EXPECT_EQ(FailureCodeFromErrno(err), code) << err;
}

TEST(RandomChannel, ReadsAtAnyOffsetShortAtTheEndNothingBeyond) {
  TempDir dir;
  const std::string path = dir / "R.DAT";
  const std::string bytes = Pattern(100000);
  WriteFileBytes(path, bytes);
  Channels channels;
  channels.OpenRandom(2, path);
  EXPECT_EQ(channels.FileSize(2), 100000u);
  EXPECT_EQ(ReadAtAsString(channels, 2, 0, 16), bytes.substr(0, 16));
  EXPECT_EQ(ReadAtAsString(channels, 2, 70000, 20000), bytes.substr(70000, 20000));
  EXPECT_EQ(ReadAtAsString(channels, 2, 99990, 16), bytes.substr(99990));  // short
  EXPECT_EQ(ReadAtAsString(channels, 2, 100000, 16), "");
  EXPECT_EQ(ReadAtAsString(channels, 2, UINT64_MAX - 8, 16), "");
  // A file that shrinks while it is open: the size and the reads follow it.
  ASSERT_EQ(::truncate(path.c_str(), 50), 0);
  EXPECT_EQ(channels.FileSize(2), 50u);
  EXPECT_EQ(ReadAtAsString(channels, 2, 40, 16), bytes.substr(40, 10));
  channels.Close(2);
  EXPECT_FALSE(channels.IsOpen(2));
}

TEST(RandomChannel, OpenFailuresCreateNothing) {
  TempDir dir;
  WriteFileBytes(dir / "plain", "x");
  ASSERT_EQ(::mkdir((dir / "folder").c_str(), 0755), 0);
  ASSERT_EQ(::symlink("loop", (dir / "loop").c_str()), 0);
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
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
    EXPECT_EQ(FailureOf([&] { channels.OpenForReading(1, dir / name); }).code, code) << name;
    EXPECT_FALSE(channels.IsOpen(1));
  }
}

TEST(ChannelUse, NameWithANulByteIsABadFileNameAndTouchesNothing) {
  TempDir dir;
  // The part before the NUL names an existing file, which must survive.
  const std::string existing = dir / "MAP.NDX";
  WriteFileBytes(existing, "keep");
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
    EXPECT_EQ(failure.fileName, name) << c.what;
    EXPECT_FALSE(channels.IsOpen(1)) << c.what;
    EXPECT_FALSE(channels.IsOpen(2)) << c.what;
    EXPECT_EQ(ReadFileBytes(existing), "keep") << c.what;
  }
  EXPECT_EQ(ResolveIgnoringCase(name), name);
}

TEST(ChannelUse, MisuseIsReported) {
  TempDir dir;
  const std::string path = dir / "F";
  WriteFileBytes(path, "12345678");
  Channels channels;
  EXPECT_EQ(FailureOf([&] { channels.OpenForReading(0, path); }).code, kBadFileNameOrNumber);
  EXPECT_EQ(FailureOf([&] { channels.OpenForReading(6, path); }).code, kBadFileNameOrNumber);
  channels.OpenRandom(2, path);
  EXPECT_EQ(FailureOf([&] { channels.OpenForReading(2, path); }).code, kFileAlreadyOpen);
  EXPECT_EQ(FailureOf([&] { channels.Write(2, "x"); }).code, kBadFileMode);
  EXPECT_EQ(FailureOf([&] { channels.ReadByte(2); }).code, kBadFileMode);
  std::uint8_t out[4];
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

TEST(WriteChannel, SmallAndLargeWritesGiveTheExactBytes) {
  TempDir dir;
  const std::string path = dir / "OUT.DIG";
  WriteFileBytes(path, "old content that must go");
  std::string expected;
  {
    Channels channels;
    channels.OpenForWriting(1, path);
    EXPECT_EQ(ReadFileBytes(path), "");  // truncated at once
    for (int i = 0; i < 30000; ++i) {
      const std::string line = " " + std::to_string(i) + ".00\r\n";
      channels.Write(1, line);
      expected += line;
    }
    const std::string block = Pattern(300000);
    channels.Write(1, block);
    expected += block;
    channels.Write(1, "");
    channels.Write(1, "end\r\n");
    expected += "end\r\n";
    channels.Close(1);
  }
  EXPECT_EQ(ReadFileBytes(path), expected);
}

TEST(WriteChannel, CreateAndDeleteFailures) {
  TempDir dir;
  ASSERT_EQ(::mkdir((dir / "folder").c_str(), 0755), 0);
  Channels channels;
  EXPECT_EQ(FailureOf([&] { channels.OpenForWriting(1, dir / "folder"); }).code,
            kPathFileAccessError);
  EXPECT_EQ(FailureOf([&] { channels.OpenForWriting(1, dir / "no/such.DIG"); }).code,
            kFileNotFound);
  const FileFailure gone = FailureOf([&] { channels.Delete(dir / "gone.DIG"); });
  EXPECT_EQ(gone.code, kFileNotFound);
  EXPECT_EQ(gone.operation, Operation::kDelete);
  WriteFileBytes(dir / "here.DIG", "x");
  channels.Delete(dir / "here.DIG");
  EXPECT_FALSE(FileExists(dir / "here.DIG"));
}

struct HookCall {
  Operation op;
  int channel;
  std::uint64_t written;
};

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
  FileFailure failure{};
  try {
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
  EXPECT_GE(accepted + chunk.size(), 2 * block);
  EXPECT_LT(accepted, 2 * block);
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
    channels.Write(5, "site\r\n");
    const FileFailure failure = FailureOf([&] { channels.Close(5); });
    EXPECT_EQ(failure.code, kDeviceIoError);
    EXPECT_EQ(failure.operation, c.reported);
    EXPECT_FALSE(channels.IsOpen(5));
    channels.CloseAll();  // nothing left to report
  }

  Channels channels;
  channels.SetFaultHook([](Operation op, int, const std::string&, std::uint64_t) -> int16_t {
    return op == Operation::kOpen || op == Operation::kDelete ? kDiskNotReady : 0;
  });
  EXPECT_EQ(FailureOf([&] { channels.OpenForWriting(1, dir / "N.DIG"); }).code, kDiskNotReady);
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
  EXPECT_EQ(served, offsets.back());
}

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
  EXPECT_FALSE(channels.IsOpen(4));
}

// Exit status of the child: 0 when the failure was as expected.
constexpr int kChildOk = 0;
constexpr int kChildWrongFailure = 1;
constexpr int kChildNoFailure = 2;

TEST(WriteChannel, FileSizeLimitIsDiskFull) {
  TempDir dir;
  const std::string path = dir / "LIMIT.DIG";
  constexpr rlim_t kLimit = 100050;  // half a line beyond 1000 whole lines
  const pid_t child = ::fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{kLimit, kLimit};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    int status = kChildNoFailure;
    try {
      Channels channels;
      channels.OpenForWriting(1, path);
      const std::string line = std::string(98, 'x') + "\r\n";
      for (int i = 0; i < 5000; ++i) channels.Write(1, line);
      channels.Close(1);
    } catch (const FileFailure& f) {
      status = f.code == kDiskFull && f.operation == Operation::kWrite ? kChildOk
                                                                      : kChildWrongFailure;
    }
    ::_exit(status);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), kChildOk);
  // What fitted under the limit was kept, up to its last complete line.
  const std::string kept = ReadFileBytes(path);
  EXPECT_EQ(kept.size(), 100000u);
  EXPECT_EQ(kept.substr(kept.size() - 2), "\r\n");
}

TEST(WriteChannel, PipeWithoutReaderIsAnIoErrorNotASignal) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ::close(fds[0]);
  Channels channels;
  channels.OpenForWriting(1, "/dev/fd/" + std::to_string(fds[1]));
  channels.Write(1, "lost");
  const FileFailure failure = FailureOf([&] { channels.Close(1); });
  EXPECT_EQ(failure.code, kDeviceIoError);
  EXPECT_EQ(failure.operation, Operation::kWrite);
  ::close(fds[1]);
}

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
