// The item conversion loop: every index record in turn, its points loaded
// (and projected for a geodetic database), classified by type code and
// written through the record writers.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "console/screen.h"
#include "export/export.h"
#include "format/plain.h"
#include "mapdb/mapdb.h"
#include "projlib/item_points.h"

namespace quintaro::exporter {
namespace {

constexpr std::string_view kShortItemMessage = " CONTAINS LESS THAN 2 POINTS";
constexpr int kProgressColumn = 1;
constexpr std::int16_t kTwoPoints = 2;
constexpr std::int16_t kThreePoints = 3;
using mapdb::kFirstSeriesLabel;  // label series: points 3, 5, 7, ...
using mapdb::kSeriesLabelStep;

// The counter stands on row 25 while messages (short items, refused points)
// keep flowing where they were: the cursor goes back after the counter.
// The item counter is a 4-byte real: item k shows as the float k.
void ShowProgress(console::Console& console, float item) {
  const int row = console.Screen().Row();
  const int column = console.Screen().Column();
  console.Locate(console::kStatusRow, kProgressColumn);
  console.Write(format::PlainNumber(item));
  console.Locate(row, column);
}

// The points of the geodetic item being loaded, as read (value1 and value2
// of its records), and the projection's refusals. One item at a time,
// reused: nothing is allocated per item or per point.
struct ItemPoints {
  double value1[kMaxPoints];
  double value2[kMaxPoints];
  bool refused[kMaxPoints];
};
ItemPoints gItem;

// Records a read of runs of records takes at most.
constexpr std::size_t kRecordsPerRead = 256;
// Below 2^24 a 4-byte real holds every whole number, so a record counter
// that starts on one steps through consecutive records.
constexpr float kWholeRecordLimit = 16777216.0f;

// Reads the item's first `count` points into value1[0..count) and
// value2[0..count). Point j comes from record RoundHalfEven(r), r the first
// record number plus j as a 4-byte real. `read` counts the points read so
// far, also when a read fails.
void ReadItemPoints(Conversion& c, float first, int count, double* value1,
                    double* value2, int& read) {
  read = 0;
  const bool consecutive = first >= 1.0f && first == std::floor(first) &&
                           first + static_cast<float>(count) <= kWholeRecordLimit;
  if (!consecutive) {
    float r = first;
    for (; read < count; r += 1.0f) {
      mapdb::ReadPointRecord(c.channels, c.kind, mapdb::RoundHalfEven(r),
                             value1[read], value2[read]);
      ++read;
    }
    return;
  }
  // Runs of consecutive records, decoded from the channel's window.
  const auto length = static_cast<std::size_t>(mapdb::CoordinateRecordLength(c.kind));
  std::uint8_t bytes[kRecordsPerRead * mapdb::kGeodeticRecordLength];
  auto record = static_cast<std::int64_t>(first);
  while (read < count) {
    const std::size_t wanted =
        std::min<std::size_t>(kRecordsPerRead, static_cast<std::size_t>(count - read));
    const std::size_t got = c.channels.ReadRecords(
        mapdb::kCoordinateChannel, record, std::span(bytes, wanted * length));
    mapdb::DecodePointRecords(c.kind, bytes, got, value1 + read, value2 + read);
    read += static_cast<int>(got);
    record += static_cast<std::int64_t>(got);
  }
}

// Projects points [0, count) of gItem into the point buffer (a geodetic
// database's longitude is value2, its latitude value1) and returns how many
// it keeps.
std::int16_t ProjectItemPoints(Conversion& c, int count) {
  return static_cast<std::int16_t>(projlib::ProjectItemPoints(
      gItem.value2, gItem.value1, count, c.points.X, c.points.Y, gItem.refused,
      c.previousProjectionCode, c.parameters, c.setup, c.messages));
}

// Loads the item's points into the buffer and returns how many it holds.
// A geodetic point that the projection refuses, or that projects to a value
// that is not a finite number, is left out; the others keep their order.
// The points are read first and projected as one batch; when a read fails,
// the points read before it are still projected (their messages shown)
// before the failure goes on.
std::int16_t LoadPoints(Conversion& c, const mapdb::IndexRecord& record) {
  const int count = record.pointCount < kMaxPoints ? record.pointCount : kMaxPoints;
  if (count <= 0) return 0;
  int read = 0;
  if (c.kind != mapdb::kGeodetic) {
    // A Cartesian point is written as read: straight into the buffer.
    ReadItemPoints(c, record.firstPointRecord, count, c.points.X + 1,
                   c.points.Y + 1, read);
    return static_cast<std::int16_t>(count);
  }
  try {
    ReadItemPoints(c, record.firstPointRecord, count, gItem.value1, gItem.value2,
                   read);
  } catch (const files::FileFailure&) {
    ProjectItemPoints(c, read);
    throw;
  }
  return ProjectItemPoints(c, count);
}

void ConvertVectorItem(Conversion& c, std::int64_t item,
                       const mapdb::IndexRecord& record, char letter,
                       std::int16_t count) {
  if (count >= 1) WriteVectorRecord(c.channels, count, c.points);
  const std::optional<LabelPoint> label = ChooseLabelPoint(count, c.points);
  if (label) {
    WriteLabelRecord(c.channels, letter, label->x, label->y, record.typeCode,
                     record.itemValue);
  } else {
    c.console.Write(format::PlainNumber(static_cast<float>(item)));
    c.console.WriteLine(kShortItemMessage);
  }
}

void ConvertItem(Conversion& c, std::int64_t item,
                 const mapdb::IndexRecord& record,
                 const ItemClassRange& range, std::int16_t count) {
  switch (range.itemClass) {
    case ItemClass::kVector:
      ConvertVectorItem(c, item, record, range.labelLetter, count);
      break;
    case ItemClass::kSingleSite:
      if (count >= 1) {
        WriteSiteRecord(c.channels, c.points.X[1], c.points.Y[1],
                        record.typeCode, record.itemValue);
      }
      break;
    case ItemClass::kSiteSeries:
      for (int j = 1; j <= count; ++j) {
        WriteSiteRecord(c.channels, c.points.X[j], c.points.Y[j],
                        record.typeCode, record.itemValue);
      }
      break;
    case ItemClass::kLabelSeries:
      if (count == 1) {
        WriteLabelRecord(c.channels, range.labelLetter, c.points.X[1],
                         c.points.Y[1], record.typeCode, record.itemValue);
      } else {
        for (int j = kFirstSeriesLabel; j <= count; j += kSeriesLabelStep) {
          WriteLabelRecord(c.channels, range.labelLetter, c.points.X[j],
                           c.points.Y[j], record.typeCode, record.itemValue);
        }
      }
      break;
    case ItemClass::kSingleLabel:
      if (count >= 1) {
        WriteLabelRecord(c.channels, range.labelLetter, c.points.X[1],
                         c.points.Y[1], record.typeCode, record.itemValue);
      }
      break;
    case ItemClass::kNone:
      break;
  }
}

}  // namespace

std::optional<LabelPoint> ChooseLabelPoint(std::int16_t pointCount,
                                           const PointBuffer& points) {
  if (pointCount < kTwoPoints) return std::nullopt;
  if (pointCount == kTwoPoints) {
    return LabelPoint{(points.X[1] + points.X[2]) / 2.0,
                      (points.Y[1] + points.Y[2]) / 2.0};
  }
  if (pointCount == kThreePoints) return LabelPoint{points.X[2], points.Y[2]};
  // n / 2, a half going to the even neighbour.
  int m = pointCount / 2;
  if (pointCount % 2 != 0 && m % 2 != 0) ++m;
  return LabelPoint{points.X[m], points.Y[m]};
}

void ConsoleMessages::Line(std::string_view text) { console_.WriteLine(text); }

void ConvertItems(Conversion& c) {
  c.console.Clear();
  const std::int64_t lastItem = LastItemNumber(c.itemCount);
  // Item k is index record k + 1. The items past the last record the index
  // file holds read as all zeros and are skipped, so the loop ends there: a
  // damaged ItemCount (1e30) must not walk 2^53 empty items. Only the
  // progress number of those items would change, and its final value is
  // still shown.
  const std::int64_t lastVisited = mapdb::LastItemVisited(
      c.itemCount, c.channels.RecordsHeld(mapdb::kIndexChannel));
  const bool live = c.console.LiveProgress();
  for (std::int64_t item = 1; item <= lastVisited; ++item) {
    const mapdb::IndexRecord record =
        mapdb::ReadIndexRecord(c.channels, static_cast<float>(item));
    if (mapdb::NamesRecord(record.firstPointRecord) &&
        mapdb::NamesRecord(record.lastPointRecord)) {
      const std::int16_t count = LoadPoints(c, record);
      if (const ItemClassRange* range = ClassifyItem(record.typeCode)) {
        ConvertItem(c, item, record, *range, count);
      }
    }
    if (live) ShowProgress(c.console, static_cast<float>(item));
  }
  // The last number is the largest whole number not above ItemCount, also
  // beyond the loop's cap (1E+30 for an ItemCount of 1e30).
  if (lastItem >= 1 && (!live || lastVisited < lastItem)) {
    ShowProgress(c.console, std::floor(c.itemCount));
  }
}

}  // namespace quintaro::exporter
