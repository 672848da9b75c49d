// quintaro --crs FILE: each sample parameter file prints one PROJ definition
// with which the `proj` program (proj-bin) puts the sample sheet's sites
// where the converter's expected site file has them; a file with no
// coordinate system prints one line on standard error naming the file, and
// nothing on standard output.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/dorva_writer.h"
#include "tests/support/proj_program.h"
#include "tests/support/temp_dir.h"

namespace {

using quintaro::testsupport::ProjProgram;
using quintaro::testsupport::ReadFileBytes;
using quintaro::testsupport::SplitCrLf;
using quintaro::testsupport::TempDir;
using quintaro::testsupport::WriteFileBytes;
using quintaro::testsupport::XY;

const std::string kSource = QUINTARO_SOURCE_DIR;
// The site file's two decimals, and a hair for PROJ's last digits; the
// transverse Mercator, the equidistant conic and the polyconic take the
// meridian distance from a three-term series, up to 3 cm short of PROJ's.
constexpr double kSiteRounding = 0.005 + 1e-6;
constexpr double kMeridianSeries = 0.03;

struct Sample {
  const char* name;
  double tolerance;
};
constexpr Sample kSamples[] = {
    {"GEOTM", kSiteRounding + kMeridianSeries},   {"GEOALB", kSiteRounding},
    {"GEOLCC", kSiteRounding},                    {"GEOEQC", kSiteRounding + kMeridianSeries},
    {"GEOMERC", kSiteRounding},                   {"GEOPOLY", kSiteRounding + kMeridianSeries},
    {"GEOOBL", kSiteRounding},
};

struct Result {
  int status = -1;
  std::string out, err;
};

// Runs the program with standard output and standard error apart.
Result RunQuintaro(const std::string& args) {
  TempDir dir;
  const std::string command = std::string("'") + QUINTARO_BINARY + "' " + args +
                              " </dev/null >'" + (dir / "out") + "' 2>'" + (dir / "err") + "'";
  Result r;
  const int w = std::system(command.c_str());
  r.status = WIFEXITED(w) ? WEXITSTATUS(w) : -1;
  r.out = ReadFileBytes(dir / "out");
  r.err = ReadFileBytes(dir / "err");
  return r;
}

TEST(CrsOption, EverySampleParameterFileReproducesItsSiteFile) {
  const auto sheet = quintaro::testsupport::ParseDorvaDescription(
      ReadFileBytes(kSource + "/samples/GEOSHEET.dorva"));
  ASSERT_EQ(sheet.items.size(), 4u);
  // The summit, then the two springs, as the site file lists them.
  std::vector<XY> sites;
  for (std::size_t item : {1u, 2u}) {
    for (const auto& p : sheet.items[item].points) sites.push_back({p.value2, p.value1});
  }
  for (const Sample& sample : kSamples) {
    const std::string name = sample.name;
    SCOPED_TRACE(name);
    const Result r = RunQuintaro("--crs '" + kSource + "/samples/" + name + ".prj'");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    ASSERT_FALSE(r.out.empty());
    EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << "one line: " << r.out;
    const std::string definition = r.out.substr(0, r.out.size() - 1);
    EXPECT_EQ(definition.rfind("+proj=", 0), 0u) << definition;
    EXPECT_NE(definition.find(" +a=6378137 +b=6356752.314 +units=m +no_defs"), std::string::npos)
        << definition;

    const std::vector<XY> want = ProjProgram(definition, sites);
    ASSERT_EQ(want.size(), sites.size()) << "PROJ refused " << definition;
    const std::vector<std::string> lines =
        SplitCrLf(ReadFileBytes(kSource + "/tests/app/expected/" + name + ".SIT"));
    ASSERT_EQ(lines.size(), 2 + sites.size());
    for (std::size_t i = 0; i < sites.size(); ++i) {
      const std::string& line = lines[2 + i];
      const std::size_t bar = line.find('|');
      EXPECT_NEAR(std::stod(line.substr(0, bar)), want[i].x, sample.tolerance) << line;
      EXPECT_NEAR(std::stod(line.substr(bar + 1)), want[i].y, sample.tolerance) << line;
    }
  }
}

TEST(CrsOption, AFileWithNoCoordinateSystemIsOneLineOnStandardError) {
  TempDir dir;
  const struct {
    const char* what;
    const char* bytes;  // nullptr: no file
    const char* reason;
  } cases[] = {
      {"invalid code", "9\r\n6378.137\r\n6356.752314\r\n", "INVALID PROJECTION CODE 9"},
      {"b > a", "6\r\n6356.752314\r\n6378.137\r\n105,30,0,W\r\n0.9996\r\n",
       "THE SEMI-MINOR AXIS IS LONGER THAN THE SEMI-MAJOR AXIS"},
      {"refused by the set-up", "2,6378.137,6356.752314,30,0,0,N,30,0,0,S,96,0,0,W",
       "EQUAL LATITUDES FOR ST. PARALLELS ON OPPOSITE SIDES OF EQUATOR"},
      {"missing file", nullptr, "CANNOT BE OPENED"},
      {"short file", "6\r\n6378.137\r\n6356.752314\r\n105,30,0,W\r\n",
       "Input past end of file WHILE READING THE SCALE FACTOR"},
      {"empty file", "", "Input past end of file WHILE READING THE PROJECTION CODE"},
      {"not a number", "6,6378.137km", "NOT A NUMBER: 6378.137km WHILE READING THE SEMI-MAJOR AXIS"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = dir / ("P" + std::to_string(++n) + ".prj");
    if (c.bytes != nullptr) WriteFileBytes(file, c.bytes);
    const Result r = RunQuintaro("--crs '" + file + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("quintaro: " + file + ": ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
  }
  // A directory opens but cannot be read.
  const Result r = RunQuintaro("--crs '" + dir.Path() + "'");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "quintaro: " + dir.Path() + ": CANNOT BE READ: Is a directory\n");
}

// --crs shows no screen and creates nothing, beside the file or in the
// working directory; without its file it is a usage error.
TEST(CrsOption, CreatesNothingAndNeedsItsFile) {
  TempDir dir;
  WriteFileBytes(dir / "GEO.prj", "4,6378.137,6356.752314,105,30,0,W");
  const Result r = RunQuintaro("--crs '" + (dir / "GEO.prj") + "'");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "+proj=merc +lon_0=-105.5 +a=6378137 +b=6356752.314 +units=m +no_defs\n");
  const std::string inside =
      "cd '" + dir.Path() + "' && '" + QUINTARO_BINARY + "' --crs GEO.prj >/dev/null";
  EXPECT_EQ(std::system(inside.c_str()), 0);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"GEO.prj"});

  const Result usage = RunQuintaro("--crs");
  EXPECT_EQ(usage.status, 2);
  EXPECT_EQ(usage.out, "");
  EXPECT_NE(usage.err.find("quintaro --crs FILE"), std::string::npos) << usage.err;
}

}  // namespace
