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
  // A refused point gives a line: nothing is allocated once the first few
  // are kept.
  void Line(std::string_view text) override {
    CPLDebug("DORVA", "%.*s", static_cast<int>(text.size()), text.data());
    if (kept_ < kKeptLines) {
      // One report of the lines, each without its blanks at either end.
      const auto first = text.find_first_not_of(' ');
      if (first == std::string_view::npos) return;
      if (!text_.empty()) text_ += ' ';
      text_ += text.substr(first, text.find_last_not_of(' ') - first + 1);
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
