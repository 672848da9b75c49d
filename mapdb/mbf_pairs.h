// The coordinate records of a run, two MBF reals each, converted a record
// at a time: the two reals of a record side by side in one vector (the
// compiler's generic vectors: SSE2 on x86-64), the very values of
// MbfDouble and MbfSingle (mapdb/mbf.h).
#pragma once

#include <cstddef>
#include <cstdint>

namespace quintaro::mapdb {

// n records of two MbfDouble (16 bytes each) from `bytes`: record k's
// first real into first[k], its second into second[k].
void MbfDoublePairs(const std::uint8_t* bytes, std::size_t n, double* first, double* second);

// n records of two MbfSingle (8 bytes each), each widened exactly.
void MbfSinglePairs(const std::uint8_t* bytes, std::size_t n, double* first, double* second);

}  // namespace quintaro::mapdb
