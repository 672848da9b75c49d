// Capped warnings through CPLError.
#include "gdal/capped_warnings.h"

#include <algorithm>
#include <cstdarg>

#include "cpl_error.h"
#include "cpl_string.h"

namespace quintaro::gdal {

// Passes the first ten distinct keys on to CPLError and remembers them in keys_. Only its first
// given_ slots are searched, since a default key in an unused slot could match. The eleventh
// distinct key gives the closing warning instead.
void CappedWarnings::Warn(WarningKey key, const char* format, ...) {
  if (closed_ || std::find(keys_.begin(), keys_.begin() + given_, key) != keys_.begin() + given_) {
    return;
  }
  if (given_ == kWarningCap) {
    closed_ = true;
    CPLError(CE_Warning, CPLE_AppDefined,
             "DORVA: %d warnings of %s given: further ones are left out", kWarningCap, what_);
    return;
  }
  keys_[given_++] = key;
  va_list args;
  va_start(args, format);
  CPLString text;
  text.vPrintf(format, args);
  va_end(args);
  CPLError(CE_Warning, CPLE_AppDefined, "DORVA: %s", text.c_str());
}

}  // namespace quintaro::gdal
