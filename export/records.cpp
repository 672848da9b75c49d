// The record writers of the digit, attribute and site files. These run once
// per point, so each line is built in one reused buffer (no allocation once
// it has grown) and handed to the buffered channel.
//
// The lines follow the record templates field by field:
//   point line  " #########.## #########.##"                     (northing, easting)
//   label line  "!  #########.##  #########.##       ###    ######"
//   site line   "######.##|#######.##|#### ######"
// A number too wide for its field is written in full, without a marker.
#include <cstdint>
#include <string>
#include <string_view>

#include "console/format.h"
#include "export/export.h"

namespace quintaro::exporter {
namespace {

using console::FormatNumberField;
using console::Overflow;

constexpr Overflow kFileOverflow = Overflow::kUnmarked;

// Field widths and decimals of the record templates.
constexpr int kCountWidth = 3;
constexpr int kCoordinateWidth = 12;  // #########.##
constexpr int kCoordinateDecimals = 2;
constexpr int kLabelTypeWidth = 3;
constexpr int kLabelValueWidth = 6;
constexpr int kSiteXWidth = 9;   // ######.##
constexpr int kSiteYWidth = 10;  // #######.##
constexpr int kSiteTypeWidth = 4;
constexpr int kSiteValueWidth = 6;

constexpr std::string_view kVectorLetter = "A ";
constexpr std::string_view kLabelGap = "  ";
constexpr std::string_view kLabelTypeGap = "       ";
constexpr std::string_view kLabelValueGap = "    ";
constexpr char kSiteSeparator = '|';
constexpr char kBlank = ' ';

// Point lines of one record are gathered up to this size before they go to
// the channel.
constexpr std::size_t kBlockSize = 16 * 1024;
constexpr std::size_t kLongestLine = 256;

std::string& LineBuffer() {
  static std::string buffer = [] {
    std::string b;
    b.reserve(kBlockSize + kLongestLine);
    return b;
  }();
  return buffer;
}

void AppendCoordinate(std::string& out, double value, int width) {
  FormatNumberField(out, value, false, width, kCoordinateDecimals, kFileOverflow);
}

void AppendInteger(std::string& out, float value, int width) {
  FormatNumberField(out, value, true, width, 0, kFileOverflow);
}

}  // namespace

void WriteVectorRecord(files::Channels& channels, std::int16_t pointCount,
                       const PointBuffer& points) {
  std::string& line = LineBuffer();
  line.clear();
  line += kVectorLetter;
  // A count wider than its field stands in full from column 3 on.
  FormatNumberField(line, pointCount, false, kCountWidth, 0, Overflow::kUnmarked);
  line += kLineEnd;
  const int count = pointCount < kMaxPoints ? pointCount : kMaxPoints;
  for (int j = 1; j <= count; ++j) {
    line += kBlank;
    AppendCoordinate(line, points.Y[j], kCoordinateWidth);
    line += kBlank;
    AppendCoordinate(line, points.X[j], kCoordinateWidth);
    line += kLineEnd;
    if (line.size() >= kBlockSize) {
      channels.Write(kDigitChannel, line);
      line.clear();
    }
  }
  if (!line.empty()) channels.Write(kDigitChannel, line);
}

void WriteLabelRecord(files::Channels& channels, char letter, double x,
                      double y, float typeCode, float itemValue) {
  std::string& line = LineBuffer();
  line.clear();
  line += letter;
  line += kLabelGap;
  AppendCoordinate(line, x, kCoordinateWidth);
  line += kLabelGap;
  AppendCoordinate(line, y, kCoordinateWidth);
  line += kLabelTypeGap;
  AppendInteger(line, typeCode, kLabelTypeWidth);
  line += kLabelValueGap;
  AppendInteger(line, itemValue, kLabelValueWidth);
  line += kLineEnd;
  channels.Write(kAttributeChannel, line);
}

void WriteSiteRecord(files::Channels& channels, double x, double y,
                     float typeCode, float itemValue) {
  std::string& line = LineBuffer();
  line.clear();
  AppendCoordinate(line, x, kSiteXWidth);
  line += kSiteSeparator;
  AppendCoordinate(line, y, kSiteYWidth);
  line += kSiteSeparator;
  AppendInteger(line, typeCode, kSiteTypeWidth);
  line += kBlank;
  AppendInteger(line, itemValue, kSiteValueWidth);
  line += kLineEnd;
  channels.Write(kSiteChannel, line);
}

}  // namespace quintaro::exporter
