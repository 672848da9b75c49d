// The bytes of a projection-parameter file through VSI, a block at a time.
#include "gdal/parameter_source.h"

#include "gdal/vsi_records.h"

namespace quintaro::gdal {

VsiParameterSource::~VsiParameterSource() {
  if (file_ != nullptr) VSIFCloseL(file_);
}

bool VsiParameterSource::Open(std::string& reason) {
  file_ = OpenForReading(path_, reason);
  return file_ != nullptr;
}

int VsiParameterSource::ReadByte() {
  if (next_ == have_) {
    if (atEnd_) return -1;
    // Only a read of no bytes ends the file: a short read may be followed
    // by more (GDAL's deflate reader of /vsizip/ and /vsigzip/ returns
    // short reads with VSIFEofL still 0).
    have_ = VSIFReadL(block_, 1, kBlockSize, file_);
    next_ = 0;
    if (have_ == 0) {
      atEnd_ = true;
      return -1;
    }
  }
  return block_[next_++];
}

}  // namespace quintaro::gdal
