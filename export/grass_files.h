// The GRASS text files of a converted map: the digit file NAME.DIG, the
// attribute file NAME.ATT and the site file NAME.SIT, each on its file
// channel. Every line ends with CR LF and no line is ever wrapped.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "export/map_output.h"
#include "files/channels.h"

namespace quintaro::exporter {

constexpr int kDigitChannel = 1;
constexpr int kAttributeChannel = 4;
constexpr int kSiteChannel = 5;

// The edge lines of the digit-file header.
constexpr std::string_view kEdgeTemplate =
    "\\         \\   #########.## #########.##";

// Every line of the three files ends with CR LF.
constexpr std::string_view kLineEnd = "\r\n";

// The header lines of the digit file and the site file.
void WriteDigitHeader(files::Channels& channels, const DigitHeader& header,
                      const MapCorners& corners);
void WriteSiteHeader(files::Channels& channels, const SiteHeader& header);

// The record lines: a vector record and its point lines in the digit file,
// a label line in the attribute file, a site line in the site file.
void WriteVectorRecord(files::Channels& channels, std::int16_t pointCount,
                       const PointBuffer& points);
void WriteLabelRecord(files::Channels& channels, char letter, double x,
                      double y, float typeCode, float itemValue);
void WriteSiteRecord(files::Channels& channels, double x, double y,
                     float typeCode, float itemValue);

// The three files as an output of the converter, over the file channels
// that the driver opens them on.
class GrassFiles final : public MapOutput {
 public:
  explicit GrassFiles(files::Channels& channels) : channels_(channels) {}

  std::span<const OutputFile> Files() const override;
  void WriteDigitHeader(const DigitHeader& header, const MapCorners& corners) override {
    exporter::WriteDigitHeader(channels_, header, corners);
  }
  void WriteSiteHeader(const SiteHeader& header) override {
    exporter::WriteSiteHeader(channels_, header);
  }
  void WriteVectorRecord(std::int16_t pointCount, const PointBuffer& points) override {
    exporter::WriteVectorRecord(channels_, pointCount, points);
  }
  void WriteLabel(char letter, double x, double y, float typeCode,
                  float itemValue) override {
    WriteLabelRecord(channels_, letter, x, y, typeCode, itemValue);
  }
  void WriteSite(double x, double y, float typeCode, float itemValue) override {
    WriteSiteRecord(channels_, x, y, typeCode, itemValue);
  }

 private:
  files::Channels& channels_;
};

}  // namespace quintaro::exporter
