// Capped warnings through CPLError.
#include "gdal/capped_warnings.h"

#include <cstdarg>

#include "cpl_error.h"
#include "cpl_string.h"

namespace quintaro::gdal {

void CappedWarnings::Warn(const char* format, ...) {
  if (given_ > kWarningCap) return;
  if (given_ == kWarningCap) {
    ++given_;
    CPLError(CE_Warning, CPLE_AppDefined,
             "DORVA: %d warnings of %s given: further ones are left out", kWarningCap,
             what_);
    return;
  }
  ++given_;
  va_list args;
  va_start(args, format);
  CPLString text;
  text.vPrintf(format, args);
  va_end(args);
  CPLError(CE_Warning, CPLE_AppDefined, "DORVA: %s", text.c_str());
}

}  // namespace quintaro::gdal
