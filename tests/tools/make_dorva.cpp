// make_dorva: writes DORVA map databases for tests, samples and benchmarks.
//
//   make_dorva DESCRIPTION OUT/NAME
//       the database of a description file (see ParseDorvaDescription in
//       tests/support/dorva_writer.h) as OUT/NAME.NDX and OUT/NAME.LSF
//   make_dorva --geodetic-lines ITEMS POINTS [--center LON LAT] OUT/NAME
//   make_dorva --cartesian-lines ITEMS POINTS [--center X Y] OUT/NAME
//       ITEMS vector items of POINTS points each (type codes 1 to 99 in
//       turn), written as they are generated: 400 items of 5000 points make
//       a database of two million points without holding it in memory.
//   make_dorva --shelf COUNT OUT
//       COUNT small databases in the folder OUT (which must exist), named
//       S000001, S000002, ...: geodetic and Cartesian in turn, each of three
//       items (a line of 4 points, a site, a label), for the benchmark of
//       a check of a whole shelf.
//   make_dorva --sheets COUNT ITEMS POINTS [--parameters FILE] OUT_DIR
//       a map series of COUNT such databases in OUT_DIR, S00001 to
//       S<COUNT>, in one process: odd numbers Cartesian, even ones
//       geodetic, each on a sheet of its own beside the one before, and
//       beside every geodetic one a copy of the parameter file FILE as
//       NAME.prj when it is given.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "tests/support/dorva_writer.h"

namespace {

using quintaro::testsupport::DorvaPoint;
using quintaro::testsupport::DorvaStreamWriter;

constexpr int kVectorTypes = 99;
// Half the side of the square the synthetic lines fill: degrees for a
// geodetic database, plane units for a Cartesian one.
constexpr double kGeodeticHalfSide = 0.5;
constexpr double kCartesianHalfSide = 50000.0;
constexpr int kExitUsage = 2;

int Usage() {
  std::fputs(
      "usage: make_dorva DESCRIPTION OUT/NAME\n"
      "       make_dorva --geodetic-lines ITEMS POINTS [--center LON LAT] OUT/NAME\n"
      "       make_dorva --cartesian-lines ITEMS POINTS [--center X Y] OUT/NAME\n"
      "       make_dorva --shelf COUNT OUT\n"
      "       make_dorva --sheets COUNT ITEMS POINTS [--parameters FILE] OUT_DIR\n",
      stderr);
  return kExitUsage;
}

bool ParseCount(const char* text, long long& value) {
  char* end = nullptr;
  value = std::strtoll(text, &end, 10);
  return end != text && *end == '\0' && value >= 0;
}

bool ParseReal(const char* text, double& value) {
  char* end = nullptr;
  value = std::strtod(text, &end);
  return end != text && *end == '\0';
}

// Items are zigzag lines side by side across the square around the centre.
void WriteLines(bool geodetic, long long items, long long points, double centre1,
                double centre2, const std::string& base) {
  // Stored order: latitude, longitude for a geodetic database; x, y otherwise.
  const double half = geodetic ? kGeodeticHalfSide : kCartesianHalfSide;
  const double lat = geodetic ? centre2 : centre1;
  const double lon = geodetic ? centre1 : centre2;
  const std::array<DorvaPoint, 4> corners{{{lat - half, lon - half},
                                           {lat - half, lon + half},
                                           {lat + half, lon + half},
                                           {lat + half, lon - half}}};
  DorvaStreamWriter writer(base + ".NDX", base + ".LSF", geodetic ? 'G' : 'C', geodetic,
                           static_cast<float>(items), geodetic ? "SYNTHETIC" : "SYNTH",
                           corners);
  const double rowStep = items > 1 ? 2 * half / static_cast<double>(items - 1) : 0;
  const double columnStep = points > 1 ? 2 * half / static_cast<double>(points - 1) : 0;
  const double wiggle = rowStep / 4;
  for (long long i = 0; i < items; ++i) {
    const auto first = static_cast<float>(writer.NextPointRecord());
    const float last = first + static_cast<float>(points) - 1.0f;
    writer.WriteIndexRecord(first, last, static_cast<float>(1 + i % kVectorTypes),
                            static_cast<float>(i + 1));
    const double row = lat - half + rowStep * static_cast<double>(i);
    for (long long j = 0; j < points; ++j) {
      const double v1 = row + ((j & 1) ? wiggle : -wiggle);
      const double v2 = lon - half + columnStep * static_cast<double>(j);
      writer.WritePoint({v1, v2});
    }
  }
  writer.Finish();
}

// A small database of three items, geodetic or Cartesian.
void WriteSmall(bool geodetic, const std::string& base) {
  quintaro::testsupport::DorvaDatabase db(geodetic ? 'G' : 'C');
  db.title = geodetic ? "SHELF SHEET" : "SHELF";
  if (geodetic) {
    db.corners = {{{39, -106}, {39, -105}, {40, -105}, {40, -106}}};
    db.AddItem(5, 1, {{39.1, -105.9}, {39.4, -105.6}, {39.6, -105.3}, {39.9, -105.1}});
    db.AddItem(150, 2, {{39.5, -105.5}});
    db.AddItem(710, 3, {{39.2, -105.2}});
  } else {
    db.corners = {{{500000, 4400000}, {502000, 4400000}, {502000, 4401500}, {500000, 4401500}}};
    db.AddItem(5, 1, {{500100, 4400100}, {500600, 4400350}, {501200, 4400400}, {501900, 4400900}});
    db.AddItem(150, 2, {{501000, 4400750}});
    db.AddItem(710, 3, {{500500, 4401000}});
  }
  db.Write(base);
}

int WriteShelf(const char* countText, const std::string& folder) {
  long long count = 0;
  if (!ParseCount(countText, count)) return Usage();
  for (long long i = 1; i <= count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/S%06lld", i);
    WriteSmall(i % 2 == 1, folder + name);
  }
  return 0;
}

// The sheets of a generated series: geodetic ones a degree apart in a band
// of kGeodeticColumns around 105 W (where the transverse Mercator of the
// benchmarks' parameter file holds), Cartesian ones side by side.
constexpr long long kGeodeticColumns = 5;
constexpr long long kGeodeticRows = 40;
constexpr double kFirstLongitude = -107.0;
constexpr double kFirstLatitude = 20.0;
constexpr long long kCartesianColumns = 100;
constexpr double kCartesianStep = 2 * kCartesianHalfSide;

int WriteSheets(long long count, long long items, long long points, const std::string& parameters,
               const std::string& folder) {
  std::string parameterText;
  if (!parameters.empty()) {
    std::ifstream in(parameters, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "make_dorva: cannot read %s\n", parameters.c_str());
      return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    parameterText = text.str();
  }
  for (long long i = 1; i <= count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "S%05lld", i);
    const std::string base = folder + "/" + name;
    const bool geodetic = i % 2 == 0;
    const long long sheet = (i - 1) / 2;
    if (geodetic) {
      const double lon = kFirstLongitude + static_cast<double>(sheet % kGeodeticColumns);
      const double lat =
          kFirstLatitude + static_cast<double>((sheet / kGeodeticColumns) % kGeodeticRows);
      WriteLines(true, items, points, lon, lat, base);
      if (!parameterText.empty()) {
        std::ofstream out(base + ".prj", std::ios::binary);
        out << parameterText;
        if (!out) throw std::runtime_error("cannot write " + base + ".prj");
      }
    } else {
      const double x = 500000.0 + kCartesianStep * static_cast<double>(sheet % kCartesianColumns);
      const double y = 4000000.0 + kCartesianStep * static_cast<double>(sheet / kCartesianColumns);
      WriteLines(false, items, points, x, y, base);
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::string first = argc > 1 ? argv[1] : "";
    if (first == "--shelf") return argc == 4 ? WriteShelf(argv[2], argv[3]) : Usage();
    if (first == "--geodetic-lines" || first == "--cartesian-lines") {
      const bool geodetic = first == "--geodetic-lines";
      long long items = 0;
      long long points = 0;
      double centre1 = geodetic ? -105.0 : 500000.0;
      double centre2 = geodetic ? 40.0 : 4000000.0;
      if (argc != 5 && argc != 8) return Usage();
      if (!ParseCount(argv[2], items) || !ParseCount(argv[3], points)) return Usage();
      if (argc == 8) {
        if (std::string(argv[4]) != "--center" || !ParseReal(argv[5], centre1) ||
            !ParseReal(argv[6], centre2)) {
          return Usage();
        }
      }
      WriteLines(geodetic, items, points, centre1, centre2, argv[argc - 1]);
      return 0;
    }
    if (first == "--sheets") {
      long long count = 0;
      long long items = 0;
      long long points = 0;
      std::string parameters;
      if (argc != 6 && argc != 8) return Usage();
      if (!ParseCount(argv[2], count) || !ParseCount(argv[3], items) ||
          !ParseCount(argv[4], points)) {
        return Usage();
      }
      if (argc == 8) {
        if (std::string(argv[5]) != "--parameters") return Usage();
        parameters = argv[6];
      }
      return WriteSheets(count, items, points, parameters, argv[argc - 1]);
    }
    if (argc != 3 || first.empty() || first[0] == '-') return Usage();
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "make_dorva: cannot read %s\n", argv[1]);
      return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    quintaro::testsupport::ParseDorvaDescription(text.str()).Write(argv[2]);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_dorva: %s\n", e.what());
    return 1;
  }
}
