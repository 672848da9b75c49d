// A projection-parameter file read through VSI, for projlib's item reader.
#pragma once

#include <cstdint>
#include <string>

#include "cpl_vsi.h"
#include "projlib/parameters.h"

namespace quintaro::gdal {

class VsiParameterSource : public projlib::ParameterSource {
 public:
  explicit VsiParameterSource(std::string path) : path_(std::move(path)) {}
  ~VsiParameterSource() override;
  VsiParameterSource(const VsiParameterSource&) = delete;
  VsiParameterSource& operator=(const VsiParameterSource&) = delete;

  // false when the file cannot be opened, with the system's reason when
  // there is one (else "").
  bool Open(std::string& reason);
  // The next byte, -1 at the end: after a read that gives no bytes, which
  // is also how VSI reports a file that cannot be read.
  int ReadByte() override;
  const std::string& Name() const override { return path_; }

 private:
  // A parameter file is a few lines; a file that never ends an item (a
  // device) is cut off by the item reader's own limit.
  static constexpr std::size_t kBlockSize = 4096;

  std::string path_;
  VSILFILE* file_ = nullptr;
  std::uint8_t block_[kBlockSize] = {};
  std::size_t have_ = 0;
  std::size_t next_ = 0;
  bool atEnd_ = false;
};

}  // namespace quintaro::gdal
