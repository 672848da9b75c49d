// The whole database reader and item loop on arbitrary NAME.NDX and
// NAME.LSF bytes. Input: one byte of choices, two bytes giving the length of
// the index file, the index file, then the coordinate file. The database is
// opened (the kind question answered when the header does not tell), its
// header and corners read, and it is converted twice into the three output
// files: once with the kind it has and once read as the other kind, so every
// input goes through a Cartesian and a geodetic conversion. Every output
// file must hold only complete CR LF lines and never a number that is not
// finite, and the points the loop took are exactly those whose records the
// coordinate file holds (counted here on the bytes, item by item): no
// written point comes from a record that the file does not hold.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "driver/console_report.h"
#include "driver/map_extent.h"
#include "driver/open_database.h"
#include "driver/run_state.h"
#include "export/grass_files.h"
#include "export/item_loop.h"
#include "files/channels.h"
#include "fuzz/support/fuzz_support.h"
#include "mapdb/database.h"
#include "mapdb/records.h"
#include "tests/support/scripted_console.h"

namespace {

using namespace quintaro;
using fuzz::Require;

// Parameter sets of every code, usable and absurd; picked by the choice byte.
struct ParameterSet {
  std::int16_t code;
  double param[projlib::kParameterSlots];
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


void CheckOutputs(const std::string& base) {
  for (const char* extension : {".DIG", ".ATT", ".SIT"}) {
    const std::string text = fuzz::ReadWholeFile(base + extension);
    const std::string fault = fuzz::OutputFileFault(text);
    Require(fault.empty(), (std::string(extension) + " output is damaged").c_str(), fault);
  }
}

// The items and points of the files' bytes, counted without the model: the
// items up to the first index record that the index does not hold, and of
// each item the points up to the first record that the coordinate file does
// not hold, its record counter a 4-byte real.
mapdb::DamageTally HeldPoints(std::string_view index, std::string_view coordinates,
                               mapdb::DatabaseKind kind) {
  mapdb::DamageTally tally;
  const auto length = static_cast<std::uint64_t>(mapdb::CoordinateRecordLength(kind));
  const std::uint64_t records = coordinates.size() / length;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(index.data());
  const std::int64_t counted = mapdb::LastItemNumber(mapdb::DecodeItemCount(bytes));
  for (std::int64_t k = 1; k <= counted; ++k) {
    const std::int64_t number = mapdb::IndexRecordNumber(static_cast<float>(k));
    if (static_cast<std::uint64_t>(number) * mapdb::kIndexRecordLength > index.size()) break;
    const mapdb::IndexRecord record = mapdb::DecodeIndexRecord(
        bytes + static_cast<std::size_t>(number - 1) * mapdb::kIndexRecordLength);
    if (!mapdb::NamesRecord(record.firstPointRecord) ||
        !mapdb::NamesRecord(record.lastPointRecord)) {
      continue;
    }
    mapdb::LoadedPoints loaded;
    loaded.count = std::clamp<int>(record.pointCount, 0, mapdb::kPointBufferSize);
    float r = record.firstPointRecord;
    for (; loaded.held < loaded.count; r += 1.0f) {
      const std::int64_t held = mapdb::RoundHalfEven(r);
      if (held < 1 || static_cast<std::uint64_t>(held) > records) break;
      ++loaded.held;
    }
    tally.Add(loaded);
  }
  return tally;
}

// Converts the files open on the database channels, read as `kind`; false
// when the coordinate file does not hold the corners of that kind.
bool Convert(driver::RunState& run, mapdb::DatabaseKind kind, const std::string& base,
             std::string_view index, std::string_view coordinates) {
  mapdb::Opened<mapdb::Database> read =
      mapdb::ReadDatabase(run.indexSource, run.coordinateSource, kind);
  const mapdb::HeaderStatus status = read.status;
  const std::uint64_t cornerBytes = static_cast<std::uint64_t>(mapdb::kFirstCornerRecord + 3) *
                                    mapdb::CoordinateRecordLength(kind);
  Require((status == mapdb::HeaderStatus::kRead) == (coordinates.size() >= cornerBytes),
          "the header's status disagrees with the coordinate file's size");
  if (status != mapdb::HeaderStatus::kRead) return false;
  run.database.reset();
  run.database.emplace(std::move(*read.next));
  exporter::GrassFiles output(run.channels);
  for (const exporter::OutputFile& file : output.Files()) {
    run.channels.OpenForWriting(file.channel, base + std::string(file.extension));
  }
  run.corners.storedCorner = run.database->Header().storedCorner;
  run.projection.Reset();
  driver::ComputeMapExtent(run);
  driver::ShowCorners(run.console, run.corners);

  exporter::DigitHeader digit;
  digit.organization = "FUZZ";
  digit.mapName = "DAMAGED";
  digit.mapScale = 24000;
  output.WriteDigitHeader(digit, run.corners);
  output.WriteSiteHeader(exporter::SiteHeader{"SITES", "FROM THE FUZZER"});

  driver::ConsoleMessages messages(run.console);
  driver::ConsoleItemReport report(run.console, messages);
  exporter::ConversionFigures figures;
  exporter::Conversion conversion{output, *run.database, run.projection,
                                  messages, report, figures};
  exporter::ConvertItems(conversion);
  for (const exporter::OutputFile& file : output.Files()) run.channels.Close(file.channel);
  CheckOutputs(base);
  const mapdb::DamageTally held = HeldPoints(index, coordinates, kind);
  Require(figures.tally.items == held.items, "the loop took other items than the index holds");
  Require(figures.tally.points == held.points,
          "the loop took other points than the coordinate file holds");
  Require(figures.tally.missingPoints == held.missingPoints,
          "the missing points are not the ones the coordinate file lacks");
  return true;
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
  driver::RunState run(console, channels);
  const ParameterSet& set = kSets[(choice >> 1) % std::size(kSets)];
  run.projection.Parameters().code = set.code;
  std::copy(std::begin(set.param), std::end(set.param), run.projection.Parameters().param);

  const std::string_view index(bytes, indexLength);
  const std::string_view coordinates(bytes + indexLength, rest - indexLength);
  const driver::OpenedDatabase opened =
      driver::OpenDatabase(channels, console, base, run.indexSource, run.coordinateSource);
  if (indexLength < mapdb::kIndexRecordLength) {
    Require(opened.outcome == driver::OpenOutcome::kUnreadable,
            "an index without its header was read");
    return 0;
  }
  if (opened.outcome == driver::OpenOutcome::kUnreadable) {
    Require(opened.problem == mapdb::HeaderStatus::kCoordinatesEndBeforeCorners,
            "an index with its header was not read");
  } else {
    Require(opened.outcome == driver::OpenOutcome::kOpened, "the database did not open");
  }
  const char letter = opened.outcome == driver::OpenOutcome::kOpened
                          ? mapdb::KindLetter(opened.database->Kind())
                          : (bytes[19] == 'G' || bytes[19] == 'C' ? bytes[19] : answer);
  const std::optional<mapdb::DatabaseKind> kind = mapdb::KindFromLetter(letter);
  Require(kind.has_value(), "an unknown kind");
  const char headerKind = bytes[19];
  if (headerKind == 'G' || headerKind == 'C') {
    Require(letter == headerKind, "the kind differs from the header's letter");
    Require(console.LinesLeft() == 1, "the kind question was asked for a known kind");
  } else {
    Require(letter == answer, "the kind answer was not taken");
  }
  if (opened.outcome != driver::OpenOutcome::kOpened) {
    // The files stay closed; the model reads them through these channels.
    channels.OpenRandom(driver::kIndexChannel, base + ".NDX");
    channels.OpenRandom(driver::kCoordinateChannel, base + ".LSF");
  }
  Convert(run, *kind, base, index, coordinates);

  // The same bytes read as the other kind.
  const mapdb::DatabaseKind other = *kind == mapdb::DatabaseKind::kGeodetic
                                        ? mapdb::DatabaseKind::kCartesian
                                        : mapdb::DatabaseKind::kGeodetic;
  Convert(run, other, base, index, coordinates);
  channels.CloseAll();
  return 0;
}
