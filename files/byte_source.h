// A file read as bytes at an offset: the interface through which the
// database model (mapdb/) reads the files of a database. The converter
// reads them through its file channels (files/channel_source.h), the GDAL
// driver through GDAL's virtual file layer (gdal/vsi_records.h); the model
// does the rest (records, windows, what a file holds).
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace quintaro::files {

class ByteSource {
 public:
  virtual ~ByteSource() = default;

  // The file's size in bytes as it stands now; nullopt when the file cannot
  // be asked (the adapter has reported why).
  virtual std::optional<std::uint64_t> Size() = 0;

  // Reads the bytes of the file from `offset` into `out`, as many as it
  // holds, and returns how many: fewer than out.size() only where the file
  // ends (which may be sooner than its size said: a file can shrink while
  // it is open). nullopt when the read fails (the adapter has reported why,
  // or has thrown its own failure).
  virtual std::optional<std::size_t> Read(std::uint64_t offset,
                                          std::span<std::uint8_t> out) = 0;
};

}  // namespace quintaro::files
