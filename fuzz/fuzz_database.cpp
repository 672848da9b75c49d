// The whole database reader and item loop on arbitrary NAME.NDX and
// NAME.LSF bytes. Input: one byte of choices, two bytes giving the length of
// the index file, the index file, then the coordinate file. The database is
// opened (the kind question answered when the header does not tell), its
// header and corners read, and it is converted twice into the three output
// files: once with the kind it has and once read as the other kind, so every
// input goes through a Cartesian and a geodetic conversion. Every output
// file must hold only complete CR LF lines and never a number that is not
// finite.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "driver/open_database.h"
#include "driver/steps.h"
#include "export/export.h"
#include "files/channels.h"
#include "fuzz/support/fuzz_support.h"
#include "mapdb/mapdb.h"
#include "tests/support/scripted_console.h"

namespace {

using namespace quintaro;
using fuzz::Require;

// Parameter sets of every code, usable and absurd; picked by the choice byte.
struct ParameterSet {
  std::int16_t code;
  double param[10];
};
constexpr ParameterSet kSets[] = {
    {1, {0, 6378.206, 6356.584, -117.0, 0.9996}},
    {2, {0, 6378.206, 6356.584, 29.5, 45.5, -96.0}},
    {3, {0, 6378.206, 6356.584, 33.0, 45.0, -100.0}},
    {4, {0, 6370.997, 6370.997, -100.0}},
    {5, {0, 6378.206, 6356.584, -96.0}},
    {6, {0, 6378.137, 6356.752314, 9.0, 0.9996}},
    {7, {0, 6378.206, 6356.584, 0.9996, 40.0, 0, 38.0, -110.0, 42.0, -100.0}},
    {8, {0, 6378.206, 6356.584, 29.5, 45.5, -96.0}},
    {9, {0, 6378.206, 6356.584}},                     // invalid code
    {2, {0, 6378.206, 6356.584, 30.0, -30.0, 0.0}},   // parallels symmetric
    {3, {0, 6378.206, 6356.584, 90.0, 90.0, 0.0}},    // parallels at the pole
    {1, {0, 0.0, 0.0, 0.0, 0.0}},                      // zero axes, scale 0
    {8, {0, 6356.0, 6378.0, 10.0, 60.0, 0.0}},         // b > a
    {7, {0, 6378.206, 6356.584, 1.0, 90.0, 0, 45.0, 10.0, 45.0, 10.0}},  // one point twice
    {4, {0, 6370.997, -6370.997, 0.0}},                // negative axis
    {5, {0, 1e308, 1e-308, 1e308}},
};

class NoMessages : public projlib::Messages {
 public:
  void Line(std::string_view) override {}
};

void CheckOutputs(const std::string& base) {
  for (const char* extension : {".DIG", ".ATT", ".SIT"}) {
    const std::string text = fuzz::ReadWholeFile(base + extension);
    const std::string fault = fuzz::OutputFileFault(text);
    Require(fault.empty(), (std::string(extension) + " output is damaged").c_str(), fault);
  }
}

void Convert(driver::RunState& run, const std::string& base) {
  run.channels.OpenForWriting(exporter::kDigitChannel, base + ".DIG");
  run.channels.OpenForWriting(exporter::kAttributeChannel, base + ".ATT");
  run.channels.OpenForWriting(exporter::kSiteChannel, base + ".SIT");
  const mapdb::DatabaseHeader header = mapdb::ReadDatabaseHeader(run.channels, run.databaseKind);
  run.itemCount = header.itemCount;
  for (int i = 1; i <= 4; ++i) {
    for (int k = 1; k <= 2; ++k) run.corners.storedCorner[i][k] = header.storedCorner[i][k];
  }
  run.previousProjectionCode = 0;
  driver::ComputeMapExtent(run);
  driver::ShowCorners(run.console, run.corners);

  exporter::DigitHeader digit;
  digit.organization = "FUZZ";
  digit.mapName = "DAMAGED";
  digit.mapScale = 24000;
  exporter::WriteDigitHeader(run.channels, digit, run.corners);
  exporter::WriteSiteHeader(run.channels, exporter::SiteHeader{"SITES", "FROM THE FUZZER"});

  NoMessages messages;
  exporter::Conversion conversion{run.channels, run.console, run.databaseKind, run.itemCount,
                                  run.parameters, run.previousProjectionCode, run.setup,
                                  messages, run.points};
  exporter::ConvertItems(conversion);
  run.channels.Close(exporter::kDigitChannel);
  run.channels.Close(exporter::kAttributeChannel);
  run.channels.Close(exporter::kSiteChannel);
  CheckOutputs(base);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  static const std::string base = fuzz::ScratchDir() + "/DB";
  const std::uint8_t choice = data[0];
  const std::size_t rest = size - 3;
  const std::size_t indexLength = std::min<std::size_t>(data[1] | data[2] << 8, rest);
  const char* bytes = reinterpret_cast<const char*>(data + 3);
  fuzz::WriteWholeFile(base + ".NDX", std::string_view(bytes, indexLength));
  fuzz::WriteWholeFile(base + ".LSF", std::string_view(bytes + indexLength, rest - indexLength));

  const char answer = (choice & 1) ? 'G' : 'C';
  testsupport::ScriptedConsole console({std::string(1, answer)}, false);
  files::Channels channels;
  // On the heap: the point buffer is large.
  std::unique_ptr<driver::RunState> run = std::make_unique<driver::RunState>(console, channels);
  const ParameterSet& set = kSets[(choice >> 1) % std::size(kSets)];
  run->parameters.code = set.code;
  std::copy(std::begin(set.param), std::end(set.param), run->parameters.param);

  const std::optional<char> kind = driver::OpenDatabase(channels, console, base);
  Require(kind.has_value(), "the database did not open");
  Require(*kind == mapdb::kGeodetic || *kind == mapdb::kCartesian, "an unknown kind");
  const char headerKind = indexLength >= 20 ? bytes[19] : 0;
  if (headerKind == 'G' || headerKind == 'C') {
    Require(*kind == headerKind, "the kind differs from the header's letter");
    Require(console.LinesLeft() == 1, "the kind question was asked for a known kind");
  } else {
    Require(*kind == answer, "the kind answer was not taken");
  }
  run->databaseKind = *kind;
  Convert(*run, base);

  // The same bytes read as the other kind.
  const char other = *kind == mapdb::kGeodetic ? mapdb::kCartesian : mapdb::kGeodetic;
  channels.Close(mapdb::kCoordinateChannel);
  channels.OpenRecords(mapdb::kCoordinateChannel, base + ".LSF",
                       other == mapdb::kGeodetic ? mapdb::kGeodeticRecordLength
                                                 : mapdb::kCartesianRecordLength);
  run->databaseKind = other;
  Convert(*run, base);
  channels.CloseAll();
  return 0;
}
