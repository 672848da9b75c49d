// The projection library's lines as GDAL debug messages (CPLDebug, shown
// with CPL_DEBUG=ON), the first few also kept for an error report.
#pragma once

#include <string>
#include <string_view>

#include "cpl_error.h"
#include "projlib/projlib.h"

namespace quintaro::gdal {

class DebugMessages : public projlib::Messages {
 public:
  void Line(std::string_view text) override {
    std::string line(text);
    CPLDebug("DORVA", "%s", line.c_str());
    if (kept_ < kKeptLines) {
      // One report of the lines, each without its blanks at either end.
      const auto first = line.find_first_not_of(' ');
      if (first == std::string::npos) return;
      line = line.substr(first, line.find_last_not_of(' ') - first + 1);
      if (!text_.empty()) text_ += ' ';
      text_ += line;
      ++kept_;
    }
  }
  // The kept lines as one text, "" when there were none.
  const std::string& Text() const { return text_; }

 private:
  static constexpr int kKeptLines = 4;
  std::string text_;
  int kept_ = 0;
};

}  // namespace quintaro::gdal
