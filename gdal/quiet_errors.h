// While a QuietErrors lives, what GDAL calls say goes nowhere; when it
// goes, the last error is what it was before. For calls whose failure the
// caller judges by their result alone.
#pragma once

#include "cpl_error.h"

namespace quintaro::gdal {

class QuietErrors {
 public:
  QuietErrors() { CPLPushErrorHandler(CPLQuietErrorHandler); }
  ~QuietErrors() { CPLPopErrorHandler(); }
  QuietErrors(const QuietErrors&) = delete;
  QuietErrors& operator=(const QuietErrors&) = delete;

 private:
  CPLErrorStateBackuper state_;  // taken before the handler is pushed
};

}  // namespace quintaro::gdal
