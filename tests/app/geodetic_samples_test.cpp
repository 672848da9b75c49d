// The geodetic samples' expected files checked against PROJ (the `proj`
// program of proj-bin): every corner edge, point line, site and label of
// GEOSHEET projected independently. Which PROJ definition matches which
// projection code is written in the table below; the axes are those of the
// samples' parameter files (6378.137 and 6356.752314 km).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/dorva_writer.h"
#include "tests/support/proj_program.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using quintaro::testsupport::ReadFileBytes;
using quintaro::testsupport::SplitCrLf;
using quintaro::testsupport::XY;

const fs::path kSource = QUINTARO_SOURCE_DIR;
constexpr const char* kAxes = "+a=6378137 +b=6356752.314";

struct GeodeticSample {
  const char* name;
  int code;
  const char* proj;
  double tolerance;  // metres, after the files' rounding to centimetres
  // The oblique Mercator measures u from a different origin than PROJ's
  // +no_uoff: compare positions relative to the first corner.
  bool relative;
};

// The meridian-distance series of the transverse Mercator, the equidistant
// conic and the polyconic stops one term early: a few centimetres off.
const GeodeticSample kSamples[] = {
    {"GEOTM", 6, "+proj=tmerc +lon_0=-105.5 +k_0=0.9996", 0.05, false},
    {"GEOALB", 2, "+proj=aea +lat_0=0 +lat_1=29.5 +lat_2=45.5 +lon_0=-96", 0.006, false},
    {"GEOLCC", 3, "+proj=lcc +lat_0=0 +lat_1=33 +lat_2=45 +lon_0=-97", 0.006, false},
    {"GEOEQC", 8, "+proj=eqdc +lat_0=0 +lat_1=37 +lat_2=42 +lon_0=-105.5", 0.05, false},
    {"GEOMERC", 4, "+proj=merc +lon_0=-105.5", 0.006, false},
    {"GEOPOLY", 5, "+proj=poly +lat_0=0 +lon_0=-105.5", 0.05, false},
    {"GEOOBL", 7,
     "+proj=omerc +lat_0=39.5 +lat_1=39 +lon_1=-106 +lat_2=40 +lon_2=-105 "
     "+k_0=0.9996 +no_uoff",
     0.011, true},  // two roundings: the point's and the origin's
};

// Projects (longitude, latitude) pairs with the `proj` program, on the
// samples' axes.
std::vector<XY> Proj(const std::string& definition, const std::vector<XY>& lonLat) {
  return quintaro::testsupport::ProjProgram(definition + " " + kAxes, lonLat);
}


// Values of the files, in the order of the points they stand for.
struct SampleValues {
  std::vector<XY> corners;  // only the extent: west/south and east/north
  XY low, high;
  std::vector<XY> road;     // digit-file point lines (northing first)
  std::vector<XY> sites;    // summit, two springs
  std::vector<XY> labels;   // road label (point 2), place name
};

SampleValues ReadSample(const std::string& name) {
  const fs::path expected = kSource / "tests/app/expected";
  SampleValues v;
  const std::vector<std::string> dig = SplitCrLf(ReadFileBytes(expected / (name + ".DIG")));
  EXPECT_EQ(dig.size(), 14u + 5u);
  if (dig.size() < 19) return v;
  auto edge = [&](std::size_t i) { return std::stod(dig[i].substr(11)); };
  v.low = {edge(8), edge(10)};
  v.high = {edge(9), edge(11)};
  for (std::size_t i = 15; i < 19; ++i) {
    std::istringstream line(dig[i]);
    XY p;
    line >> p.y >> p.x;
    v.road.push_back(p);
  }
  const std::vector<std::string> sit = SplitCrLf(ReadFileBytes(expected / (name + ".SIT")));
  // A number too wide for its field widens the line, so split on the bars.
  for (std::size_t i = 2; i < sit.size(); ++i) {
    const std::size_t bar = sit[i].find('|');
    v.sites.push_back({std::stod(sit[i].substr(0, bar)), std::stod(sit[i].substr(bar + 1))});
  }
  for (const std::string& line : SplitCrLf(ReadFileBytes(expected / (name + ".ATT")))) {
    std::istringstream fields(line.substr(1));
    XY p;
    fields >> p.x >> p.y;
    v.labels.push_back(p);
  }
  return v;
}

TEST(GeodeticSamples, ExpectedFilesAgreeWithProj) {
  const quintaro::testsupport::DorvaDatabase sheet = quintaro::testsupport::ParseDorvaDescription(
      ReadFileBytes(kSource / "samples/GEOSHEET.dorva"));
  ASSERT_EQ(sheet.items.size(), 4u);
  // Longitude, latitude of what the files hold, in the order of SampleValues.
  std::vector<XY> geographic;
  for (const auto& corner : sheet.corners) geographic.push_back({corner.value2, corner.value1});
  for (const auto& p : sheet.items[0].points) geographic.push_back({p.value2, p.value1});
  for (std::size_t item : {1u, 2u}) {
    for (const auto& p : sheet.items[item].points) geographic.push_back({p.value2, p.value1});
  }
  geographic.push_back({sheet.items[0].points[1].value2, sheet.items[0].points[1].value1});
  geographic.push_back({sheet.items[3].points[0].value2, sheet.items[3].points[0].value1});

  for (const GeodeticSample& s : kSamples) {
    SCOPED_TRACE(s.name);
    // The sample's parameter file names the code the PROJ definition stands for.
    const std::string prj = ReadFileBytes(kSource / "samples" / (std::string(s.name) + ".prj"));
    EXPECT_EQ(std::stoi(prj), s.code);

    const std::vector<XY> want = Proj(s.proj, geographic);
    ASSERT_EQ(want.size(), geographic.size()) << "is proj (proj-bin) installed?";
    const SampleValues got = ReadSample(s.name);
    std::vector<XY> have = got.road;
    have.insert(have.end(), got.sites.begin(), got.sites.end());
    have.insert(have.end(), got.labels.begin(), got.labels.end());
    ASSERT_EQ(have.size(), want.size() - 4);

    XY origin{0, 0}, protoOrigin{0, 0};
    if (s.relative) {
      // The extent's south-west corner is corner 1 in both.
      origin = got.low;
      protoOrigin = {std::min(want[0].x, want[3].x), std::min(want[0].y, want[1].y)};
    }
    XY low{1e30, 1e30}, high{-1e30, -1e30};
    for (std::size_t i = 0; i < 4; ++i) {
      low = {std::min(low.x, want[i].x), std::min(low.y, want[i].y)};
      high = {std::max(high.x, want[i].x), std::max(high.y, want[i].y)};
    }
    auto near = [&](XY a, XY b, const char* what, std::size_t i) {
      EXPECT_NEAR(a.x - origin.x, b.x - protoOrigin.x, s.tolerance) << what << " " << i;
      EXPECT_NEAR(a.y - origin.y, b.y - protoOrigin.y, s.tolerance) << what << " " << i;
    };
    near(got.low, low, "west/south edge", 0);
    near(got.high, high, "east/north edge", 0);
    for (std::size_t i = 0; i < have.size(); ++i) near(have[i], want[i + 4], "point", i);
  }
}

}  // namespace
