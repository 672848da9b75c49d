// The record writers of the digit, attribute and site files. These run once
// per point, so each line is built without allocation: the point lines in
// the digit channel's block buffer itself, the others in a line buffer on
// the writer's stack handed to the buffered channel.
//
// The lines follow the record templates field by field:
//   point line  " #########.## #########.##"                     (northing, easting)
//   label line  "!  #########.##  #########.##       ###    ######"
//   site line   "######.##|#######.##|#### ######"
// A number too wide for its field is written in full, without a marker.
#include <cstdint>
#include <span>
#include <string_view>

#include "export/grass_files.h"
#include "format/coordinate_lines.h"
#include "format/fast.h"

namespace quintaro::exporter {
namespace {

using format::FormatNumberField;
using format::Overflow;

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

// Room for one line of the widest kind.
constexpr int kFieldsPerLine = 4;
constexpr std::size_t kLineRoom =
    kFieldsPerLine * (kCoordinateWidth + format::kNumberFieldSlack) + 64;
using LineBuffer = char[kLineRoom];

char* Append(char* out, std::string_view text) {
  for (char ch : text) *out++ = ch;
  return out;
}

// FormatCoordinateField is the number field for 2 decimals, unmarked: it
// takes its own quick road where the width allows and FormatNumberField
// elsewhere.
static_assert(kCoordinateDecimals == 2 && kFileOverflow == Overflow::kUnmarked,
              "the coordinate fields are FormatCoordinateField's");
char* AppendCoordinate(char* out, double value, int width) {
  return format::FormatCoordinateField(out, value, width);
}

char* AppendInteger(char* out, float value, int width) {
  return FormatNumberField(out, value, true, width, 0, kFileOverflow);
}

// The point lines " northing easting" of points j, j + 1, ... into
// [out, limit) while a line has room (format/coordinate_lines.h): moves
// `out` past them and returns how many.
static_assert(format::kCoordinateLineFieldWidth == kCoordinateWidth &&
                  kLineEnd.size() <= format::kCoordinateLineEndMax &&
                  format::kCoordinateLineRoom <= kLineRoom,
              "the point lines are FormatCoordinateLines' lines");
int PointLines(char*& out, const char* limit, const PointBuffer& points, int j, int count) {
  return format::FormatCoordinateLines(out, limit, points.Y + j, points.X + j,
                                       count - j + 1, kLineEnd);
}

// The line from `line` up to `end`.
void Send(files::Channels& channels, int channel, const char* line, const char* end) {
  channels.Write(channel, std::string_view(line, static_cast<std::size_t>(end - line)));
}

}  // namespace

void WriteVectorRecord(files::Channels& channels, std::int16_t pointCount,
                       const PointBuffer& points) {
  LineBuffer line;
  char* p = Append(line, kVectorLetter);
  // A count wider than its field stands in full from column 3 on.
  p = FormatNumberField(p, pointCount, false, kCountWidth, 0, Overflow::kUnmarked);
  p = Append(p, kLineEnd);
  Send(channels, kDigitChannel, line, p);
  const int count = pointCount < mapdb::kPointBufferSize ? pointCount : mapdb::kPointBufferSize;
  // The point lines are built in the channel's block buffer itself while it
  // has room for the widest line; the one line that crosses the end of a
  // block goes through the line buffer.
  int j = 1;
  while (j <= count) {
    const std::span<char> room = channels.FreeSpace(kDigitChannel);
    char* q = room.data();
    const int lines = PointLines(q, room.data() + room.size(), points, j, count);
    if (lines == 0) {
      q = line;
      PointLines(q, line + kLineRoom, points, j, j);
      Send(channels, kDigitChannel, line, q);
      ++j;
      continue;
    }
    channels.Wrote(kDigitChannel, static_cast<std::size_t>(q - room.data()));
    j += lines;
  }
}

void WriteLabelRecord(files::Channels& channels, char letter, double x,
                      double y, float typeCode, float itemValue) {
  LineBuffer line;
  char* p = line;
  *p++ = letter;
  p = Append(p, kLabelGap);
  p = AppendCoordinate(p, x, kCoordinateWidth);
  p = Append(p, kLabelGap);
  p = AppendCoordinate(p, y, kCoordinateWidth);
  p = Append(p, kLabelTypeGap);
  p = AppendInteger(p, typeCode, kLabelTypeWidth);
  p = Append(p, kLabelValueGap);
  p = AppendInteger(p, itemValue, kLabelValueWidth);
  p = Append(p, kLineEnd);
  Send(channels, kAttributeChannel, line, p);
}

void WriteSiteRecord(files::Channels& channels, double x, double y,
                     float typeCode, float itemValue) {
  LineBuffer line;
  char* p = AppendCoordinate(line, x, kSiteXWidth);
  *p++ = kSiteSeparator;
  p = AppendCoordinate(p, y, kSiteYWidth);
  *p++ = kSiteSeparator;
  p = AppendInteger(p, typeCode, kSiteTypeWidth);
  *p++ = kBlank;
  p = AppendInteger(p, itemValue, kSiteValueWidth);
  p = Append(p, kLineEnd);
  Send(channels, kSiteChannel, line, p);
}

}  // namespace quintaro::exporter
