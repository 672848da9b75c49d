// to_chars_writer NAME.LSF OUT
//
// The plain writer of the digit file's point lines, the reference of the
// Cartesian conversion: reads every point record of a Cartesian coordinate
// file (records 6 onward: x, y as 4-byte MBF reals, widened exactly) into
// memory, then, timed, writes one point line " #########.## #########.##"
// (y before x, CR LF) per point with std::to_chars in fixed notation with 2
// decimals into a 128 KiB buffer that leaves with write(2) whenever the next
// line might not fit, and the rest at the end. Prints the points per second
// of that writing alone (no reading, no decoding, no process start).
//
// Its lines are the program's own point lines, byte for byte: the whole-run
// benchmark compares OUT with the point lines of the program's digit file.
// The one rule the two ways of rounding do not share is the exact half of a
// cent (a Cartesian coordinate in eighths), which to_chars rounds to the even
// cent and the program away from zero: such a value is moved one unit in the
// last place away from zero before it is written, so that to_chars rounds it
// the program's way. A number wider than its field is written in full, as
// the program writes it.
#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "mapdb/records.h"

namespace {

constexpr std::size_t kRecord = quintaro::mapdb::kCartesianRecordLength;
constexpr std::size_t kFirstPointRecord = 6;  // after the title and corners
constexpr std::size_t kBlock = 128 * 1024;
constexpr int kWidth = 12;  // #########.##
constexpr int kDecimals = 2;
constexpr std::size_t kLineRoom = 128;  // two fields written in full, at most

// True when v is exactly a half of a cent: v * 200 an odd whole number
// (exact for the magnitudes of map coordinates).
bool ExactHalfCent(double v) {
  const double t = v * 200.0;
  if (!(std::fabs(t) < 0x1p52)) return false;
  const auto whole = static_cast<std::int64_t>(t);
  return static_cast<double>(whole) == t && (whole & 1) != 0;
}

char* Field(char* out, double v) {
  if (ExactHalfCent(v)) v = std::nextafter(v, v < 0 ? -INFINITY : INFINITY);
  char text[64];
  const auto r = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, kDecimals);
  const auto length = static_cast<int>(r.ptr - text);
  if (length < kWidth) {
    std::memset(out, ' ', static_cast<std::size_t>(kWidth - length));
    out += kWidth - length;
  }
  std::memcpy(out, text, static_cast<std::size_t>(length));
  return out + length;
}

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: to_chars_writer NAME.LSF OUT\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  std::vector<double> x, y;
  for (std::size_t off = (kFirstPointRecord - 1) * kRecord; off + kRecord <= bytes.size();
       off += kRecord) {
    x.push_back(quintaro::mapdb::MbfSingle(&bytes[off]));
    y.push_back(quintaro::mapdb::MbfSingle(&bytes[off + 4]));
  }
  const int fd = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) {
    std::perror(argv[2]);
    return 1;
  }
  std::vector<char> block(kBlock);
  const auto start = std::chrono::steady_clock::now();
  char* p = block.data();
  char* const last = block.data() + kBlock - kLineRoom;
  bool ok = true;
  for (std::size_t i = 0; i < x.size() && ok; ++i) {
    if (p > last) {
      ok = WriteAll(fd, block.data(), static_cast<std::size_t>(p - block.data()));
      p = block.data();
    }
    *p++ = ' ';
    p = Field(p, y[i]);
    *p++ = ' ';
    p = Field(p, x[i]);
    *p++ = '\r';
    *p++ = '\n';
  }
  ok = ok && WriteAll(fd, block.data(), static_cast<std::size_t>(p - block.data()));
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  if (!ok || close(fd) != 0) {
    std::perror(argv[2]);
    return 1;
  }
  std::printf("points %zu seconds %.6f points_per_second %.0f\n", x.size(), took.count(),
              static_cast<double>(x.size()) / took.count());
  return 0;
}
