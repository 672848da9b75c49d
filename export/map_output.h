// What a converted map is written through: the point buffer of one item,
// the map's corners and extent, the answers of the two header dialogues,
// and the output interface that the item loop calls. The GRASS text files
// (export/grass_files.h) are one output; another format implements
// MapOutput beside them and the driver chooses it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "mapdb/records.h"

namespace quintaro::exporter {

// The points of one item, X(j) and Y(j), j = 1..5000 (mapdb/records.h).
using mapdb::PointBuffer;

struct MapCorners {
  mapdb::CornerValues storedCorner = {};          // [i][k], i = 1..4, k = 1..2
  mapdb::CornerValues cornerMeters = {};          // k = 1 X, k = 2 Y
  std::array<bool, mapdb::kCorners + 1> cornerProjected = {};  // false: corner i refused
  double westEdge = 0, eastEdge = 0, southEdge = 0, northEdge = 0;
};

// The answers of the digit-file header dialogue.
struct DigitHeader {
  std::string organization, digitDate, digitName, mapName, mapDate;
  float mapScale = 0;
  std::string otherInfo;
  std::int16_t headerZone = 0;
};

// The answers of the site-file header dialogue.
struct SiteHeader {
  std::string siteName, siteDescription;
};

// One file of an output: its name is the database's name and `extension`,
// and it is written on file channel `channel`.
struct OutputFile {
  std::string_view extension;
  int channel;
};

// An output of the converter. The driver creates its files (in the order
// of Files()) on the channels that an output is made over, then writes the
// headers, then runs the item loop, which writes the records.
class MapOutput {
 public:
  virtual ~MapOutput() = default;

  virtual std::span<const OutputFile> Files() const = 0;

  // The digit header is written before the site header is asked for.
  virtual void WriteDigitHeader(const DigitHeader& header, const MapCorners& corners) = 0;
  virtual void WriteSiteHeader(const SiteHeader& header) = 0;

  // A vector item of `pointCount` points X[1..], Y[1..] (at most the
  // buffer's size of them are written).
  virtual void WriteVectorRecord(std::int16_t pointCount, const PointBuffer& points) = 0;
  // A label point of class letter `letter`.
  virtual void WriteLabel(char letter, double x, double y, float typeCode,
                          float itemValue) = 0;
  virtual void WriteSite(double x, double y, float typeCode, float itemValue) = 0;
};

}  // namespace quintaro::exporter
