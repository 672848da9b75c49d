// The header lines of the digit file (the eight answers, the four edges,
// the threshold and the VERTI line) and of the site file (name and
// description).
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "export/grass_files.h"
#include "format/template.h"

namespace quintaro::exporter {
namespace {

using format::FieldValue;
using format::Overflow;

// Digit-file header lines 1 to 8; the text fields are a backslash, blanks and
// a backslash.
constexpr std::string_view kOrganizationTemplate =
    "ORGANIZATION: \\                            \\";
// In the source each backslash is escaped, so a pair counts as one character: 14 for the label,
// then backslash, 18 blanks and backslash make the 34 asserted below.
constexpr std::string_view kDigitDateTemplate = "DIGIT DATE:   \\                  \\";
constexpr std::string_view kDigitNameTemplate = "DIGIT NAME:   \\                  \\";
constexpr std::string_view kMapNameTemplate =
    "MAP NAME:     \\                                      \\";
constexpr std::string_view kMapDateTemplate = "MAP DATE:     \\         \\";
// The number field has no backslashes; 10 characters of label, 13 blanks and 11 number places end
// it in column 34, where the two DIGIT fields end too.
constexpr std::string_view kMapScaleTemplate = "MAP SCALE:             ###########";
constexpr std::string_view kOtherInfoTemplate =
    "OTHER INFO:   \\                                                       "
    "                          \\";
constexpr std::string_view kZoneTemplate = "ZONE:      ####";
// A finished line, not a template: the threshold is the same in every file and no header answer
// changes it.
constexpr std::string_view kMapThreshLine = "MAP THRESH:           0.0";
constexpr std::string_view kVertiLine = "VERTI:";

// Label width 14 plus the field widths 30, 20, 20, 40, 11, 83.
static_assert(kOrganizationTemplate.size() == 44);
static_assert(kDigitDateTemplate.size() == 34);
static_assert(kDigitNameTemplate.size() == 34);
static_assert(kMapNameTemplate.size() == 54);
static_assert(kMapDateTemplate.size() == 25);
static_assert(kMapScaleTemplate.size() == 34);
static_assert(kOtherInfoTemplate.size() == 97);
static_assert(kZoneTemplate.size() == 15);
// This template is shared through an included header, so the assert also catches a change of width
// made there.
static_assert(kEdgeTemplate.size() == 39);

// The four labels are all 11 characters long, two of them by a trailing blank, so the edge numbers
// line up.
constexpr std::string_view kWestEdgeLabel = "WEST EDGE: ";
constexpr std::string_view kEastEdgeLabel = "EAST EDGE: ";
constexpr std::string_view kSouthEdgeLabel = "SOUTH EDGE:";
constexpr std::string_view kNorthEdgeLabel = "NORTH EDGE:";

constexpr std::string_view kSiteNameTag = "name|";
constexpr std::string_view kSiteDescriptionTag = "desc|";

// The line end is added after formatting and so is not counted in the template widths. With
// kUnmarked a number too wide for its field lengthens the line: a zone of -12345 takes six
// characters where four are reserved, giving 17 instead of 15.
void WriteTemplateLine(files::Channels& channels, int channel,
                       std::string_view templ,
                       std::span<const FieldValue> values) {
  std::string line;
  format::FormatTemplate(line, templ, values, Overflow::kUnmarked);
  line += kLineEnd;
  channels.Write(channel, line);
}

void WriteTextLine(files::Channels& channels, int channel,
                   std::string_view templ, std::string_view text) {
  const std::array values{FieldValue::Text(text)};
  WriteTemplateLine(channels, channel, templ, values);
}

void WriteEdgeLine(files::Channels& channels, std::string_view label,
                   double edge) {
  const std::array values{FieldValue::Text(label), FieldValue::Real(edge)};
  WriteTemplateLine(channels, kDigitChannel, kEdgeTemplate, values);
}

// No template is involved, so both parts go out at their full length, neither padded nor cut.
// Leaving out the second part gives a line of fixed text.
void WritePlainLine(files::Channels& channels, int channel,
                    std::string_view first, std::string_view second = {}) {
  std::string line;
  line.reserve(first.size() + second.size() + kLineEnd.size());
  line += first;
  line += second;
  line += kLineEnd;
  channels.Write(channel, line);
}

}  // namespace

// The digit channel must already be open for writing. The order of the calls is the order of the
// lines, and VERTI: has to stay last because the vector records follow it on the same channel. A
// failed write throws, and the remaining lines are then not written.
void WriteDigitHeader(files::Channels& channels, const DigitHeader& header,
                      const MapCorners& corners) {
  WriteTextLine(channels, kDigitChannel, kOrganizationTemplate, header.organization);
  WriteTextLine(channels, kDigitChannel, kDigitDateTemplate, header.digitDate);
  WriteTextLine(channels, kDigitChannel, kDigitNameTemplate, header.digitName);
  WriteTextLine(channels, kDigitChannel, kMapNameTemplate, header.mapName);
  WriteTextLine(channels, kDigitChannel, kMapDateTemplate, header.mapDate);
  {
    const std::array values{FieldValue::Single(header.mapScale)};
    WriteTemplateLine(channels, kDigitChannel, kMapScaleTemplate, values);
  }
  WriteTextLine(channels, kDigitChannel, kOtherInfoTemplate, header.otherInfo);
  {
    // The zone is a 16-bit integer, which a double holds exactly.
    const std::array values{FieldValue::Real(header.headerZone)};
    WriteTemplateLine(channels, kDigitChannel, kZoneTemplate, values);
  }
  WriteEdgeLine(channels, kWestEdgeLabel, corners.westEdge);
  WriteEdgeLine(channels, kEastEdgeLabel, corners.eastEdge);
  WriteEdgeLine(channels, kSouthEdgeLabel, corners.southEdge);
  WriteEdgeLine(channels, kNorthEdgeLabel, corners.northEdge);
  WritePlainLine(channels, kDigitChannel, kMapThreshLine);
  WritePlainLine(channels, kDigitChannel, kVertiLine);
}

// Each answer directly follows its tag, so a site name of Mill gives name|Mill.
void WriteSiteHeader(files::Channels& channels, const SiteHeader& header) {
  WritePlainLine(channels, kSiteChannel, kSiteNameTag, header.siteName);
  WritePlainLine(channels, kSiteChannel, kSiteDescriptionTag,
                 header.siteDescription);
}

}  // namespace quintaro::exporter
