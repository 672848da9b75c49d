// One file of a DORVA database read through GDAL's virtual file layer
// (VSIFOpenL/VSIFSeekL/VSIFReadL, so /vsizip/ and /vsimem/ work), as
// fixed-length records numbered from 1. Reads are served from a read-ahead
// block: consecutive records cost one VSI call per block, not per record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cpl_vsi.h"

namespace quintaro::gdal {

class RecordFile {
 public:
  RecordFile() = default;
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // Opens `path` read only. false (with a CPLError) when it cannot be opened.
  bool Open(const std::string& path, int recordLength);
  bool IsOpen() const { return file_ != nullptr; }

  // How many records the file holds, a short last record counted.
  std::uint64_t RecordsHeld() const;

  // The bytes of record `record` (1 or more): a pointer to recordLength
  // bytes, valid until the next call. Bytes the file does not hold read as
  // zero, as does a record past the end. nullptr (with a CPLError) when
  // the file cannot be read.
  const std::uint8_t* Record(std::int64_t record);

 private:
  bool Fill(std::uint64_t offset);

  VSILFILE* file_ = nullptr;
  std::string path_;
  std::uint64_t size_ = 0;
  std::uint64_t recordLength_ = 0;
  std::vector<std::uint8_t> block_;
  std::uint64_t blockStart_ = 0;
  std::uint64_t blockBytes_ = 0;  // bytes of the block the file holds
  std::vector<std::uint8_t> zeros_;
};

}  // namespace quintaro::gdal
