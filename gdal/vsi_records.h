// A file of a DORVA database as the model reads it, through GDAL's virtual
// file layer (VSIFOpenL/VSIFSeekL/VSIFReadL, so /vsizip/ and /vsimem/
// work). The model keeps the read-ahead window; a failure comes back as a
// CPLError and a failed read.
//
// Opened through a pool (gdal/vsi_file_pool.h), the file may be closed
// between two reads when the pool needs its place, and is opened again at
// the next read: every read names its offset, so nothing else is lost.
#pragma once

#include <cstdint>
#include <string>

#include "cpl_vsi.h"
#include "files/byte_source.h"

namespace quintaro::gdal {

class VsiFilePool;

// `path` opened for reading through VSI; nullptr when it cannot be, with
// `reason` the system's reason when VSI gives one ("Permission denied"),
// else "".
VSILFILE* OpenForReading(const std::string& path, std::string& reason);
// "TEXT: REASON", or TEXT alone when there is no reason.
std::string WithReason(const std::string& text, const std::string& reason);

class VsiRecords final : public files::ByteSource {
 public:
  VsiRecords() = default;
  ~VsiRecords() override;
  VsiRecords(const VsiRecords&) = delete;
  VsiRecords& operator=(const VsiRecords&) = delete;

  // Opens `path` read only, through `pool` when not null. false (with a
  // CPLError) when it cannot be opened.
  bool Open(const std::string& path, VsiFilePool* pool = nullptr);
  const std::string& Path() const { return path_; }

  std::optional<std::uint64_t> Size() override;
  std::optional<std::size_t> Read(std::uint64_t offset, std::span<std::uint8_t> out) override;

 private:
  friend class VsiFilePool;
  // The file open for the next call (opened again when the pool closed
  // it); false (with a CPLError) when it cannot be.
  bool Ready();

  VSILFILE* file_ = nullptr;
  std::string path_;
  VsiFilePool* pool_ = nullptr;
  std::uint64_t lastUse_ = 0;  // the pool's clock
};

}  // namespace quintaro::gdal
