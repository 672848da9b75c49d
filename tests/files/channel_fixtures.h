// Helpers of the channel tests: a byte pattern, a random read as a string,
// and the failure that an operation throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/channels.h"

namespace quintaro::files::fixtures {

// Bytes 0, 1, 2, ... 250, 0, 1, ... : no two records of a usual length alike.
inline std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i % 251);
  return bytes;
}

// The bytes that ReadAt gives from `offset`, asking for `length`.
inline std::string ReadAtAsString(Channels& channels, int channel, std::uint64_t offset,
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

}  // namespace quintaro::files::fixtures
