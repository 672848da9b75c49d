// The failure table: the texts of the codes and the map from Linux errors.
#include "files/failures.h"

#include <cerrno>
#include <utility>

#include <gtest/gtest.h>

namespace quintaro::files {
namespace {

// Checks two lookups against literal numbers: FailureText, from a code to its message, and
// FailureCodeFromErrno, from an errno value to a code. Because the numbers are spelled out,
// renumbering a code breaks these tests.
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
  // Codes just outside the table (51, 77), in its gaps (56, 63), zero and negative ones give an
  // empty string, not a null pointer, which EXPECT_STREQ would tell apart.
  for (int code : {0, 51, 56, 63, 77, -1}) EXPECT_STREQ(FailureText(code), "") << code;
}

TEST(FailureCodes, LinuxErrorsMapOntoCodes) {
  // Several errors share a code, such as ENOSPC, EDQUOT and EFBIG on 61, so a code does not lead
  // back to one errno.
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

}  // namespace
}  // namespace quintaro::files
