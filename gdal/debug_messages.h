// The projection library's lines as GDAL debug messages (CPLDebug, shown
// with CPL_DEBUG=ON), keeping the last one for an error report.
#pragma once

#include <string>
#include <string_view>

#include "cpl_error.h"
#include "projlib/projlib.h"

namespace quintaro::gdal {

class DebugMessages : public projlib::Messages {
 public:
  void Line(std::string_view text) override {
    last_.assign(text);
    CPLDebug("DORVA", "%s", last_.c_str());
  }
  const std::string& Last() const { return last_; }

 private:
  std::string last_;
};

}  // namespace quintaro::gdal
