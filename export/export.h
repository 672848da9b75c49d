// Vector export: the item conversion loop and the writers of the three GRASS
// files (digit file NAME.DIG, attribute file NAME.ATT, site file NAME.SIT).
// Every line ends with CR LF and no line is ever wrapped.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "files/channels.h"
#include "mapdb/classes.h"
#include "mapdb/database.h"
#include "mapdb/records.h"
#include "projlib/projlib.h"

namespace quintaro::exporter {

constexpr int kDigitChannel = 1;
constexpr int kAttributeChannel = 4;
constexpr int kSiteChannel = 5;
using projlib::kOutputScale;  // kilometres of the axes to metres
constexpr int kMaxPoints = 5000;

// Limits applied to the digit-file header answers after reading.
constexpr std::size_t kOrganizationLimit = 29;
constexpr std::size_t kDigitDateLimit = 19;
constexpr std::size_t kDigitNameLimit = 19;
constexpr std::size_t kMapNameLimit = 40;
constexpr std::size_t kMapDateLimit = 10;
constexpr std::size_t kOtherInfoLimit = 73;

// The record templates of the three files.
constexpr std::string_view kRecordHeaderTemplate = "! ###";
constexpr std::string_view kPointLineTemplate = " #########.## #########.##";
constexpr std::string_view kLabelTemplate =
    "!  #########.##  #########.##       ###    ######";
constexpr std::string_view kSiteTemplate = "######.##|#######.##|#### ######";
constexpr std::string_view kEdgeTemplate =
    "\\         \\   #########.## #########.##";

// Every line of the three files ends with CR LF.
constexpr std::string_view kLineEnd = "\r\n";

// X(j) and Y(j), j = 1..5000 (index 0 unused); 0.0 at start-up, never
// cleared.
struct PointBuffer {
  double X[kMaxPoints + 1] = {};
  double Y[kMaxPoints + 1] = {};
};

struct MapCorners {
  double storedCorner[5][3] = {};  // [i][k], i = 1..4, k = 1..2
  double cornerMeters[5][3] = {};  // k = 1 X, k = 2 Y
  bool cornerProjected[5] = {};    // false: the projection refused corner i
  double westEdge = 0, eastEdge = 0, southEdge = 0, northEdge = 0;
};

struct DigitHeader {
  std::string organization, digitDate, digitName, mapName, mapDate;
  float mapScale = 0;
  std::string otherInfo;
  std::int16_t headerZone = 0;
};

struct SiteHeader {
  std::string siteName, siteDescription;
};

DigitHeader AskDigitHeader(console::Console& console);
void WriteDigitHeader(files::Channels& channels, const DigitHeader& header,
                      const MapCorners& corners);
SiteHeader AskSiteHeader(console::Console& console);
void WriteSiteHeader(files::Channels& channels, const SiteHeader& header);

void WriteVectorRecord(files::Channels& channels, std::int16_t pointCount,
                       const PointBuffer& points);
void WriteLabelRecord(files::Channels& channels, char letter, double x,
                      double y, float typeCode, float itemValue);
void WriteSiteRecord(files::Channels& channels, double x, double y,
                     float typeCode, float itemValue);

// What an item is, by its type code (the table is the database's own).
using mapdb::ClassifyItem;
using mapdb::ItemClass;
using mapdb::ItemClassRange;
using mapdb::kItemClasses;

// The last item number the loop converts (mapdb/records.h).
using mapdb::kMaxItemNumber;
using mapdb::LastItemNumber;

// Sends the lines of the item loop and of the projection library to the
// console, at the cursor, and keeps a copy of each in `kept` when it is
// given.
class ConsoleMessages : public projlib::Messages {
 public:
  explicit ConsoleMessages(console::Console& console,
                           std::vector<std::string>* kept = nullptr)
      : console_(console), kept_(kept) {}
  void Line(std::string_view text) override;

 private:
  console::Console& console_;
  std::vector<std::string>* kept_;
};

// What the item loop found in a database.
struct ConversionFigures {
  mapdb::DamageTally tally;        // items loaded, points held, damage
  std::int64_t refusedPoints = 0;  // held points that the projection refused
  std::int64_t indexItems = 0;     // item records that the index file holds
  bool indexEnds = false;          // fewer of them than ItemCount counts
};

// What the item loop reads and updates.
struct Conversion {
  files::Channels& channels;  // the three output files
  mapdb::Database& database;
  console::Console& console;
  char kind;  // 'G' or 'C'
  float itemCount;
  const projlib::ProjectionParameters& parameters;
  std::int16_t& previousProjectionCode;
  projlib::ProjectionSetup& setup;
  ConsoleMessages& messages;
  PointBuffer& points;
  ConversionFigures& figures;
};

void ConvertItems(Conversion& conversion);

// The line after the item loop when the index file holds fewer item
// records than ItemCount counts.
std::string IndexEndsLine(std::int64_t itemsHeld);

}  // namespace quintaro::exporter
