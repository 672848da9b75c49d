// The writing channels: the exact bytes in blocks, failures to create and
// delete, a file-size limit cut back to the last whole line, and a pipe
// without a reader.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "files/channels.h"
#include "tests/files/channel_fixtures.h"
#include "tests/support/temp_dir.h"

namespace quintaro::files {
namespace {

using fixtures::FailureOf;
using fixtures::Pattern;
using testsupport::FileExists;
using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

// Checks the writing side of Channels: bytes given to Write may wait in a buffer, so files are
// compared after Close, and a failed write can surface in either call. Failures arrive as
// FileFailure with a code and an operation. A file-size limit holds for a whole process, so that
// test writes in a forked child, which reports through its exit status while the parent examines
// the file.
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
    // Bytes of the short lines may still be waiting when this large block comes; they have to
    // reach the file before it.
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

// Exit status of the child: 0 when the failure was as expected.
constexpr int kChildOk = 0;
constexpr int kChildWrongFailure = 1;
// The starting value of the child's status, which stays if all the lines and the Close go through
// without a FileFailure.
constexpr int kChildNoFailure = 2;

TEST(WriteChannel, FileSizeLimitIsDiskFull) {
  TempDir dir;
  const std::string path = dir / "LIMIT.DIG";
  constexpr rlim_t kLimit = 100050;  // half a line beyond 1000 whole lines
  const pid_t child = ::fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write at this limit fails with EFBIG; by default the signal would
    // end the child, and WIFEXITED in the parent would be false.
    rlimit limit{kLimit, kLimit};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    int status = kChildNoFailure;
    try {
      // Declared inside the try, so it is destroyed before _exit, which runs no destructors.
      Channels channels;
      channels.OpenForWriting(1, path);
      // 98 characters and the line end make 100 bytes, so 5000 lines come to 500000 bytes, far
      // beyond the limit.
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
  // Channels opens by name only, and /dev/fd gives the pipe's write end a name.
  channels.OpenForWriting(1, "/dev/fd/" + std::to_string(fds[1]));
  channels.Write(1, "lost");
  // The four bytes waited in the buffer, so the failure comes when Close sends them, and it still
  // counts as a write.
  const FileFailure failure = FailureOf([&] { channels.Close(1); });
  EXPECT_EQ(failure.code, kDeviceIoError);
  EXPECT_EQ(failure.operation, Operation::kWrite);
  ::close(fds[1]);
}

}  // namespace
}  // namespace quintaro::files
