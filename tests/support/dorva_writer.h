// Writes DORVA map databases (NAME.NDX + NAME.LSF) for tests, samples and
// benchmarks. Plain C++ and POSIX, no test framework, so that the make_dorva
// tool can use it too.
//
//   DorvaDatabase db{'C'};
//   db.title = "ROADS";
//   db.corners = {{{0, 0}, {100, 0}, {100, 50}, {0, 50}}};
//   db.AddItem(5, 12, {{0, 0}, {10, 20}});
//   db.AddItem(150, 3, {{7, 8}}).firstRecord = 0;   // a damaged index entry
//   db.Write(dir + "/ROADS");                        // ROADS.NDX, ROADS.LSF
//
// Points are given in stored order: latitude then longitude for a geodetic
// database, x then y for a Cartesian one. Every item's points are laid out
// one after the other from coordinate record 6 on; the index records point at
// them unless an item names its own first or last record.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace quintaro::testsupport {

// IEEE to Microsoft Binary Format, exact for every value MBF can hold.
// Zero, and values too small for MBF (a single below 2^-126, a double below
// 2^-128), encode as zero; infinities, NaN and values too large for MBF
// (2^127 and up for both) throw std::domain_error.
std::array<std::uint8_t, 4> EncodeMbfSingle(float value);
std::array<std::uint8_t, 8> EncodeMbfDouble(double value);

struct DorvaPoint {
  double value1 = 0;  // latitude (geodetic) or x (Cartesian)
  double value2 = 0;  // longitude (geodetic) or y (Cartesian)
};

struct DorvaItem {
  float typeCode = 0;
  float itemValue = 0;
  float fifthValue = 0;
  std::vector<DorvaPoint> points;
  // Index values written instead of the laid-out ones (0, negative, huge,
  // overlapping records...).
  std::optional<float> firstRecord;
  std::optional<float> lastRecord;
};

struct DorvaDatabase {
  // `kindLetter` is byte 20 of the index header, any byte ('G', 'C', 'g', 0).
  // The coordinate records are 16 bytes for 'G' and 'g', 8 bytes otherwise;
  // set geodeticLayout to choose.
  explicit DorvaDatabase(char kindLetter = 'C');

  char kindLetter;
  bool geodeticLayout;
  std::optional<float> itemCount;  // written as ItemCount; default items.size()
  std::string title;               // cut to the record length
  std::array<DorvaPoint, 4> corners{};
  std::vector<DorvaItem> items;
  // Cut either file to this many bytes after writing it.
  std::optional<std::uint64_t> indexBytes;
  std::optional<std::uint64_t> coordinateBytes;
  std::string indexExtension = ".NDX";
  std::string coordinateExtension = ".LSF";

  DorvaItem& AddItem(float typeCode, float itemValue, std::vector<DorvaPoint> points = {});

  int CoordinateRecordLength() const;
  // The coordinate record of item i's first point as laid out (i from 0).
  std::int64_t LaidOutFirstRecord(std::size_t item) const;

  // Writes basePath + indexExtension and basePath + coordinateExtension,
  // replacing them. Throws std::runtime_error when a file cannot be written.
  void Write(const std::string& basePath) const;
};

// A database from a text description, one statement a line ('#' starts a
// comment):
//   kind C                  the kind byte: a character, or 0xNN for any byte
//   layout geodetic         or cartesian; default from the kind as above
//   title ROADS 1987        the rest of the line
//   items 2.5               ItemCount; default the number of items
//   corner V1 V2            four times, corners 1 to 4 in order
//   item TYPE VALUE [fifth=V] [first=R] [last=R]
//   point V1 V2             a point of the last item (stored order)
//   truncate-index N        cut NAME.NDX to N bytes
//   truncate-coordinates N  cut NAME.LSF to N bytes
// Throws std::invalid_argument naming the line of a statement it cannot use.
DorvaDatabase ParseDorvaDescription(const std::string& text);

// Writes a database front to back without holding it in memory: header and
// corners first, then for each item its index record and its points.
class DorvaStreamWriter {
 public:
  DorvaStreamWriter(const std::string& indexPath, const std::string& coordinatePath,
                    char kindLetter, bool geodeticLayout, float itemCount,
                    const std::string& title, const std::array<DorvaPoint, 4>& corners);
  ~DorvaStreamWriter();
  DorvaStreamWriter(const DorvaStreamWriter&) = delete;
  DorvaStreamWriter& operator=(const DorvaStreamWriter&) = delete;

  // The coordinate record the next point goes to.
  std::int64_t NextPointRecord() const { return nextPointRecord_; }
  void WriteIndexRecord(float firstRecord, float lastRecord, float typeCode, float itemValue,
                        float fifthValue = 0);
  void WritePoint(const DorvaPoint& point);
  // Flushes and closes both files; throws std::runtime_error on failure.
  void Finish();

 private:
  void Put(std::FILE* file, const void* bytes, std::size_t size, const std::string& path);
  std::FILE* index_ = nullptr;
  std::FILE* coordinates_ = nullptr;
  std::string indexPath_;
  std::string coordinatePath_;
  bool geodetic_;
  std::int64_t nextPointRecord_;
};

}  // namespace quintaro::testsupport
