// The open files of a shelf's databases, bounded: at most a fixed number
// are open at once, however many databases are read. A file opened through
// the pool while it is full takes the place of the one unused longest,
// which is closed and opened again at its next read (gdal/vsi_records.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quintaro::gdal {

class VsiRecords;

class VsiFilePool {
 public:
  explicit VsiFilePool(std::size_t capacity) : capacity_(capacity) {}
  VsiFilePool(const VsiFilePool&) = delete;
  VsiFilePool& operator=(const VsiFilePool&) = delete;

  // `records`' file open for its next call, marked as just used. false
  // (with a CPLError) when it cannot be opened.
  bool Use(VsiRecords& records);
  // `records` goes: its place is free.
  void Forget(VsiRecords& records);

  std::size_t OpenFiles() const { return open_.size(); }

 private:
  std::size_t capacity_;
  std::vector<VsiRecords*> open_;
  std::uint64_t clock_ = 0;
};

}  // namespace quintaro::gdal
