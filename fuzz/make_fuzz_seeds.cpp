// Writes the seed corpora of the fuzz targets: make_fuzz_seeds CORPUS_DIR
// fills CORPUS_DIR/<target>/ with small inputs (the committed seeds under
// fuzz/corpus/ come from this tool).
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_support.h"
#include "tests/support/dorva_writer.h"

namespace {

using namespace quintaro;
using testsupport::DorvaDatabase;
namespace fs = std::filesystem;

// Main sets this before the first seed; Seed builds its paths on it.
fs::path root;

// Makes the target's folder on demand and overwrites a seed of the same name, so the tool can run
// again over an existing corpus; files it no longer produces stay.
void Seed(const std::string& target, const std::string& name, const std::string& bytes) {
  fs::create_directories(root / target);
  fuzz::WriteWholeFile((root / target / name).string(), bytes);
}

std::string Bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s.push_back(static_cast<char>(b));
  return s;
}

// The database target's input: choice byte, index length, index, coordinates.
void DatabaseSeed(const std::string& name, const DorvaDatabase& db, int choice) {
  const std::string base = fuzz::ScratchDir() + "/SEED";
  db.Write(base);
  const std::string index = fuzz::ReadWholeFile(base + ".NDX");
  const std::string coordinates = fuzz::ReadWholeFile(base + ".LSF");
  std::string input;
  input.push_back(static_cast<char>(choice));
  // Low byte first, as fuzz_gdal_open joins them with data[1] | data[2] << 8: an index of 300
  // bytes is stored as 0x2c, 0x01. Two bytes hold at most 65535, so a seed's index must not be
  // longer.
  input.push_back(static_cast<char>(index.size() & 0xff));
  input.push_back(static_cast<char>(index.size() >> 8));
  Seed("database", name, input + index + coordinates);
}

void DatabaseSeeds() {
  DorvaDatabase cartesian('C');
  cartesian.title = "ROADS";
  cartesian.corners = {{{0, 0}, {1000, 0}, {1000, 500}, {0, 500}}};
  cartesian.AddItem(5, 12, {{0, 0}, {10, 20}, {30, 40}});
  cartesian.AddItem(150, 3, {{7, 8}});
  cartesian.AddItem(350, 4, {{1, 2}, {3, 4}});
  cartesian.AddItem(450, 5, {{0, 0}, {5, 0}, {5, 5}, {0, 0}});
  cartesian.AddItem(550, 6, {{1, 1}, {2, 2}, {3, 3}});
  cartesian.AddItem(650, 7, {{9, 9}});
  cartesian.AddItem(750, 8, {{4, 4}});
  DatabaseSeed("cartesian-classes", cartesian, 0);

  DorvaDatabase geodetic('G');
  geodetic.title = "CONTOURS";
  geodetic.corners = {{{40, -105}, {40, -104}, {41, -104}, {41, -105}}};
  geodetic.AddItem(10, 1, {{40.1, -104.9}, {40.2, -104.8}, {40.3, -104.7}});
  geodetic.AddItem(120, 2, {{40.5, -104.5}});
  geodetic.AddItem(320, 3, {{90, 0}, {-90, 180}});  // the poles
  for (int set = 0; set < 8; ++set) {
    // The set goes into bits 1 to 3 and bit 0 stays clear, so the choice bytes run 0, 2, 4 up to
    // 14 while the names count from 1.
    DatabaseSeed("geodetic-code-" + std::to_string(set + 1), geodetic, set << 1);
  }

  DorvaDatabase damaged('g');  // the kind question
  damaged.itemCount = 1e30f;
  damaged.AddItem(5, 1, {{1, 1}, {2, 2}}).firstRecord = 1e30f;
  damaged.AddItem(5, 1, {{1, 1}, {2, 2}}).firstRecord = -3;
  damaged.AddItem(150, 1, {{1, 1}}).lastRecord = 2;      // count 0 and below
  damaged.AddItem(550, 1, {{1, 1}}).lastRecord = -1e30f;
  damaged.AddItem(20, 1, {{1, 1}}).lastRecord = 1e9f;    // cut to 5000
  // That is 127 bytes: six whole 20-byte records and 7 bytes of a seventh.
  damaged.indexBytes = 20 * 6 + 7;                        // a short last record
  DatabaseSeed("damaged", damaged, 1);
}

void TextSeeds() {
  const char* answers[] = {"12", "-5.5", "\"A, B\"", "1E+40", "  x  ", "32767.5", "1d3",
                           "\"open", "a,b", "\"q\" x", "", "0.5\n1.5\n2.5\n-32768.4"};
  // Names come from the position in the list, so a new entry belongs at the end; one put in the
  // middle renames the seeds after it.
  int n = 0;
  for (const char* a : answers) Seed("answers", "answer-" + std::to_string(++n), a);

  const char* params[] = {
      "6\r\n6378.206\r\n6356.584\r\n117,30,0,W\r\n0.9996\r\n",
      "6,6378.206,6356.584,117,30,0,W,0.9996\r\n",
      "2\n6378.206 6356.584\n29,30,0,N\n45,30,0,n\n96,0,0,W\n",
      "3\r\n6378.206\r\n6356.584\r\n33,0,0,N\r\n45,0,0,N\r\n100,0,0,W\r\n\x1a garbage",
      "7,6378.206,6356.584,0.9996,40,0,0,N,0,0,0,E,38,0,0,N,110,0,0,W,42,0,0,N,100,0,0,W\r\n",
      "9\r\n6378.206\r\n6356.584\r\n",
      "4\r\n6370.997\r\n6370.997\r\n",  // ends early
      "1\r\nX\r\n",                    // not a number
      "4,6370.997,6370.997,100,0,0,W\r\n",
      "5,6378.206,6356.584,96,0,0,W\r\n",
      "8,6378.206,6356.584,29,30,0,N,45,30,0,N,96,0,0,W\r\n",
  };
  n = 0;
  for (const char* p : params) Seed("parameters", "parameters-" + std::to_string(++n), p);
}

void BinarySeeds() {
  // Read as singles, four bytes each with the exponent last, these are 1, -1, 0, 8, 4 and one with
  // exponent 2, which fuzz_mbf expects to read as 0.0. For 8: exponent 0x84 is 132, and 2^(132 -
  // 129) = 8.
  Seed("mbf", "known-values",
       Bytes({0, 0, 0, 0x81, 0, 0, 0x80, 0x81, 0, 0, 0, 0, 0, 0, 0, 0x84, 0, 0, 0, 0x83, 0, 0, 0, 2}));
  // An MBF double has 55 fraction bits and an IEEE double 52, so the low three are rounded away.
  // 0x04 is half a unit above an even value and goes down; 0x0c is one and a half units and goes
  // up to two. The third has every fraction bit set, so rounding up carries into the exponent.
  Seed("mbf", "rounding-ties", Bytes({0x04, 0, 0, 0, 0, 0, 0, 0x90, 0x0c, 0, 0, 0, 0, 0, 0, 0x90,
                                      0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f, 0xfe}));
  Seed("format", "reals", Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}));
  Seed("format", "template", Bytes({0, '#', '#', '.', '#', '#', ' ', '\\', ' ', '\\', '!', 3, 1}));
  Seed("transform", "every-code", Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,
                                         17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30}));
  std::string longer;
  // The cast keeps the value modulo 256; as 37 is odd, the 200 bytes all differ, and they are the
  // same on every run.
  for (int i = 0; i < 200; ++i) longer.push_back(static_cast<char>(i * 37 + 11));
  Seed("transform", "points", longer);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_fuzz_seeds CORPUS_DIR\n");
    return 2;
  }
  root = argv[1];
  DatabaseSeeds();
  TextSeeds();
  BinarySeeds();
  return 0;
}
