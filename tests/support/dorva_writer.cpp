/*
 * Turns a map database, held in memory or described in text, into an index file and a coordinate
 * file whose numbers are in Microsoft Binary Format. ParseDorvaDescription fills a DorvaDatabase,
 * and its Write drives a DorvaStreamWriter, which puts out header, title and corners when
 * constructed and then, for each item, one index record and the item's points. The running record
 * number in the stream writer ties the two files together: Write reads it before an item's points
 * go out, to work out the range for the index record. Finish has to come after the last record,
 * because only it reports a failed close.
 */
#include "tests/support/dorva_writer.h"

#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <sstream>
#include <stdexcept>

namespace quintaro::testsupport {

namespace {

constexpr int kIndexRecordLength = 20;
constexpr int kKindByte = 19;
constexpr int kFirstPointRecord = 6;  // after the title and the four corners
constexpr std::size_t kStreamBufferSize = 1 << 20;

constexpr int kSingleBias = 127;
constexpr int kDoubleBias = 1023;
// The bias that fits a mantissa read as 1.f, the way IEEE has it, so that only the exponent has to
// be converted: 1.0f has the IEEE exponent 127 and gets the MBF exponent 127 - 127 + 129 = 129.
constexpr int kMbfBias = 129;
constexpr int kMbfMaxExponent = 255;

// The callers pass the outcome of a file call; the reason in the message is whatever errno holds
// at this moment.
void Check(bool ok, const std::string& what, const std::string& path) {
  if (!ok) {
    throw std::runtime_error(what + " " + path + ": " + std::strerror(errno));
  }
}

}  // namespace

// Moves the parts of the IEEE number to their MBF places: 23 fraction bits, low byte first, the
// sign in the top bit of the third byte and the exponent in the fourth. For -1.5f the fraction is
// 0x400000 and the exponent 127 becomes 129, which gives the bytes 00 00 C0 81.
std::array<std::uint8_t, 4> EncodeMbfSingle(float value) {
  std::array<std::uint8_t, 4> out{};
  if (!std::isfinite(value)) throw std::domain_error("MBF single: not finite");
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const int ieeeExponent = static_cast<int>(bits >> 23 & 0xFF);
  if (ieeeExponent == 0) return out;  // zero or subnormal
  // No lower check is needed here: the smallest normal single has exponent 1, which becomes 3.
  const int mbfExponent = ieeeExponent - kSingleBias + kMbfBias;
  if (mbfExponent > kMbfMaxExponent) throw std::domain_error("MBF single: too large");
  const std::uint32_t fraction = bits & 0x7FFFFF;
  out[0] = static_cast<std::uint8_t>(fraction);
  out[1] = static_cast<std::uint8_t>(fraction >> 8);
  out[2] = static_cast<std::uint8_t>((fraction >> 16) | (bits >> 31) << 7);
  out[3] = static_cast<std::uint8_t>(mbfExponent);
  return out;
}

std::array<std::uint8_t, 8> EncodeMbfDouble(double value) {
  std::array<std::uint8_t, 8> out{};
  if (!std::isfinite(value)) throw std::domain_error("MBF double: not finite");
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const int ieeeExponent = static_cast<int>(bits >> 52 & 0x7FF);
  if (ieeeExponent == 0) return out;
  const int mbfExponent = ieeeExponent - kDoubleBias + kMbfBias;
  if (mbfExponent > kMbfMaxExponent) throw std::domain_error("MBF double: too large");
  // A double reaches much further down than the one-byte exponent. The IEEE exponent 895 still
  // gives 1; 894 would give 0, the mark of zero.
  if (mbfExponent < 1) return out;  // below the smallest MBF double
  // MBF keeps 55 fraction bits where IEEE has 52, so the shift by 3 lines up the top bits and
  // leaves the lowest three zero. Nothing is rounded.
  const std::uint64_t fraction = (bits & ((std::uint64_t{1} << 52) - 1)) << 3;
  for (int i = 0; i < 7; ++i) out[i] = static_cast<std::uint8_t>(fraction >> (8 * i));
  // The shifted fraction ends at bit 54, so the top bit of byte 6 is still free for the sign.
  out[6] = static_cast<std::uint8_t>(out[6] | (bits >> 63) << 7);
  out[7] = static_cast<std::uint8_t>(mbfExponent);
  return out;
}

DorvaDatabase::DorvaDatabase(char kind)
    : kindLetter(kind), geodeticLayout(kind == 'G' || kind == 'g') {}

// The reference points into the items vector and holds only until the next AddItem, which may move
// the items.
DorvaItem& DorvaDatabase::AddItem(float typeCode, float itemValue,
                                  std::vector<DorvaPoint> points) {
  DorvaItem& item = items.emplace_back();
  item.typeCode = typeCode;
  item.itemValue = itemValue;
  item.points = std::move(points);
  return item;
}

int DorvaDatabase::CoordinateRecordLength() const { return geodeticLayout ? 16 : 8; }

// Counts laid-out points only and takes no notice of an item's own firstRecord. With items of 2
// and 3 points, item 0 starts at record 6, item 1 at 8, and any index from 2 on gives 11, the
// record after the last point.
std::int64_t DorvaDatabase::LaidOutFirstRecord(std::size_t item) const {
  std::int64_t record = kFirstPointRecord;
  for (std::size_t i = 0; i < item && i < items.size(); ++i) {
    record += static_cast<std::int64_t>(items[i].points.size());
  }
  return record;
}

void DorvaDatabase::Write(const std::string& basePath) const {
  const std::string indexPath = basePath + indexExtension;
  const std::string coordinatePath = basePath + coordinateExtension;
  // The count in the header need not match the items that follow, so a test can write a wrong one.
  const float count = itemCount ? *itemCount : static_cast<float>(items.size());
  DorvaStreamWriter writer(indexPath, coordinatePath, kindLetter, geodeticLayout, count, title,
                           corners);
  for (const DorvaItem& item : items) {
    // Has to be read before the points are written, since WritePoint moves it on. Two points from
    // record 6 give the range 6 to 7; an item without points gets a last record one below its
    // first.
    const auto first = static_cast<float>(writer.NextPointRecord());
    const float last = first + static_cast<float>(item.points.size()) - 1.0f;
    // A forced first or last record changes the index entry alone; the points still go to their
    // laid-out place.
    writer.WriteIndexRecord(item.firstRecord.value_or(first), item.lastRecord.value_or(last),
                            item.typeCode, item.itemValue, item.fifthValue);
    for (const DorvaPoint& p : item.points) writer.WritePoint(p);
  }
  writer.Finish();
  // The cuts come after Finish: bytes still in a stream buffer would otherwise be written behind
  // the cut. By the rules of truncate, a size past the end lengthens the file with zero bytes.
  if (indexBytes) {
    Check(::truncate(indexPath.c_str(), static_cast<off_t>(*indexBytes)) == 0, "truncate",
          indexPath);
  }
  if (coordinateBytes) {
    Check(::truncate(coordinatePath.c_str(), static_cast<off_t>(*coordinateBytes)) == 0,
          "truncate", coordinatePath);
  }
}

namespace {

// The whole word must be used up, so 12x is refused although stod reads the 12. An empty word, as
// left by fifth= with nothing after it, and a number out of range for double make stod throw and
// end in the same message.
double ParseNumber(const std::string& word, int line) {
  std::size_t used = 0;
  double value = 0;
  try {
    value = std::stod(word, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != word.size()) {
    throw std::invalid_argument("line " + std::to_string(line) + ": not a number: " + word);
  }
  return value;
}

}  // namespace

// Reads the text line by line, splitting each into a keyword and its arguments. Points go to the
// latest item, so the order of item and point statements matters; where a single setting is given
// twice, the later one holds.
DorvaDatabase ParseDorvaDescription(const std::string& text) {
  DorvaDatabase db{'C'};
  std::optional<bool> layout;
  std::size_t corners = 0;
  std::istringstream lines(text);
  std::string raw;
  int number = 0;
  while (std::getline(lines, raw)) {
    // Counted before blank and comment lines are skipped, so that messages name the line as an
    // editor shows it.
    ++number;
    // Cuts at the first # wherever it stands, so a title cannot contain one.
    if (const std::size_t hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
    std::istringstream words(raw);
    std::string keyword;
    if (!(words >> keyword)) continue;
    auto fail = [&](const std::string& why) {
      throw std::invalid_argument("line " + std::to_string(number) + ": " + why);
    };
    std::vector<std::string> args;
    for (std::string w; words >> w;) args.push_back(w);
    auto need = [&](std::size_t n) {
      if (args.size() != n) fail(keyword + " takes " + std::to_string(n) + " values");
    };
    if (keyword == "kind") {
      need(1);
      // Tested before the 0x form, so a lone 0 is the character 0 and not the byte zero, which is
      // written 0x00. The other form is read as hexadecimal: 0x47 gives 71, the letter G.
      if (args[0].size() == 1) {
        db.kindLetter = args[0][0];
      } else if (args[0].rfind("0x", 0) == 0 && args[0].size() <= 4) {
        db.kindLetter = static_cast<char>(std::stoi(args[0].substr(2), nullptr, 16));
      } else {
        fail("kind is one character or 0xNN");
      }
    } else if (keyword == "layout") {
      need(1);
      if (args[0] != "geodetic" && args[0] != "cartesian") fail("layout geodetic or cartesian");
      layout = args[0] == "geodetic";
    } else if (keyword == "title") {
      // Taken from the raw line because splitting into words would lose the blanks inside a title.
      // The keyword is the first word, so the first match is the keyword itself, and 5 is its
      // length.
      const std::size_t at = raw.find("title") + 5;
      const std::size_t start = raw.find_first_not_of(" \t", at);
      db.title = start == std::string::npos ? "" : raw.substr(start);
      // Also drops the CR that getline leaves on text with CR LF line ends. For an empty title
      // find_last_not_of gives npos, and npos + 1 is 0, so the erase does nothing.
      db.title.erase(db.title.find_last_not_of(" \t\r") + 1);
    } else if (keyword == "items") {
      need(1);
      db.itemCount = static_cast<float>(ParseNumber(args[0], number));
    } else if (keyword == "corner") {
      need(2);
      // Fewer than four corners are accepted; the rest stay at zero.
      if (corners == db.corners.size()) fail("more than four corners");
      db.corners[corners++] = {ParseNumber(args[0], number), ParseNumber(args[1], number)};
    } else if (keyword == "item") {
      if (args.size() < 2) fail("item TYPE VALUE [fifth=V] [first=R] [last=R]");
      DorvaItem& item = db.AddItem(static_cast<float>(ParseNumber(args[0], number)),
                                   static_cast<float>(ParseNumber(args[1], number)));
      for (std::size_t i = 2; i < args.size(); ++i) {
        const std::size_t eq = args[i].find('=');
        if (eq == std::string::npos) fail("expected NAME=VALUE: " + args[i]);
        const std::string name = args[i].substr(0, eq);
        // The number is read before the name is looked at, so for an entry wrong in both the
        // message is about the number.
        const auto value = static_cast<float>(ParseNumber(args[i].substr(eq + 1), number));
        if (name == "fifth") {
          item.fifthValue = value;
        } else if (name == "first") {
          item.firstRecord = value;
        } else if (name == "last") {
          item.lastRecord = value;
        } else {
          fail("unknown item value: " + name);
        }
      }
    } else if (keyword == "point") {
      need(2);
      if (db.items.empty()) fail("point before the first item");
      db.items.back().points.push_back(
          {ParseNumber(args[0], number), ParseNumber(args[1], number)});
    } else if (keyword == "truncate-index" || keyword == "truncate-coordinates") {
      need(1);
      const auto bytes = static_cast<std::uint64_t>(ParseNumber(args[0], number));
      (keyword == "truncate-index" ? db.indexBytes : db.coordinateBytes) = bytes;
    } else {
      fail("unknown statement: " + keyword);
    }
  }
  // Settled only after the last line, so that kind and layout may come in either order. The loop
  // sets kindLetter directly, so the layout the constructor chose for C has to be worked out again
  // here.
  db.geodeticLayout = layout.value_or(db.kindLetter == 'G' || db.kindLetter == 'g');
  return db;
}

// Creates both files and writes everything that precedes the first item. In the coordinate file
// the title is record 1 and the corners are records 2 to 5.
DorvaStreamWriter::DorvaStreamWriter(const std::string& indexPath,
                                     const std::string& coordinatePath, char kindLetter,
                                     bool geodeticLayout, float itemCount,
                                     const std::string& title,
                                     const std::array<DorvaPoint, 4>& corners)
    : indexPath_(indexPath),
      coordinatePath_(coordinatePath),
      geodetic_(geodeticLayout),
      nextPointRecord_(kFirstPointRecord) {
  index_ = std::fopen(indexPath.c_str(), "wb");
  Check(index_ != nullptr, "create", indexPath);
  coordinates_ = std::fopen(coordinatePath.c_str(), "wb");
  Check(coordinates_ != nullptr, "create", coordinatePath);
  // setvbuf has to come before the first write to the stream.
  std::setvbuf(index_, nullptr, _IOFBF, kStreamBufferSize);
  std::setvbuf(coordinates_, nullptr, _IOFBF, kStreamBufferSize);

  std::array<std::uint8_t, kIndexRecordLength> header{};
  const auto countBytes = EncodeMbfSingle(itemCount);
  std::memcpy(header.data(), countBytes.data(), countBytes.size());
  header[kKindByte] = static_cast<std::uint8_t>(kindLetter);
  Put(index_, header.data(), header.size(), indexPath_);

  std::array<char, 16> titleRecord{};
  titleRecord.fill(' ');
  const std::size_t length = geodetic_ ? 16 : 8;
  // A longer title is cut and a shorter one keeps the blanks filled in above; no terminating zero
  // is written.
  std::memcpy(titleRecord.data(), title.data(), std::min(title.size(), length));
  Put(coordinates_, titleRecord.data(), length, coordinatePath_);
  for (const DorvaPoint& corner : corners) WritePoint(corner);
  // WritePoint counted the four corners too and left the number at 10, so it is set back to the
  // record where the items' points begin.
  nextPointRecord_ = kFirstPointRecord;
}

// Closes what Finish has not, for instance when an exception cuts the writing short; a failed
// close goes unreported here.
DorvaStreamWriter::~DorvaStreamWriter() {
  if (index_) std::fclose(index_);
  if (coordinates_) std::fclose(coordinates_);
}

// The streams are buffered, so a full disk may show up only at a later write or in Finish.
void DorvaStreamWriter::Put(std::FILE* file, const void* bytes, std::size_t size,
                            const std::string& path) {
  Check(std::fwrite(bytes, 1, size, file) == size, "write", path);
}

// Five singles of 4 bytes fill the 20-byte record. The values are not compared with the points
// written, which lets damaged entries through on purpose of the caller.
void DorvaStreamWriter::WriteIndexRecord(float firstRecord, float lastRecord, float typeCode,
                                         float itemValue, float fifthValue) {
  std::array<std::uint8_t, kIndexRecordLength> record{};
  const float values[] = {firstRecord, lastRecord, typeCode, itemValue, fifthValue};
  for (int i = 0; i < 5; ++i) {
    const auto bytes = EncodeMbfSingle(values[i]);
    std::memcpy(record.data() + 4 * i, bytes.data(), bytes.size());
  }
  Put(index_, record.data(), record.size(), indexPath_);
}

// Both values are encoded before anything is written, so a value MBF cannot hold throws without
// leaving half a record. The record number moves on only after a successful write.
void DorvaStreamWriter::WritePoint(const DorvaPoint& point) {
  if (geodetic_) {
    const auto a = EncodeMbfDouble(point.value1);
    const auto b = EncodeMbfDouble(point.value2);
    std::uint8_t record[16];
    std::memcpy(record, a.data(), 8);
    std::memcpy(record + 8, b.data(), 8);
    Put(coordinates_, record, sizeof record, coordinatePath_);
  } else {
    // The short layout stores singles, so the coordinates are rounded to float precision here.
    const auto a = EncodeMbfSingle(static_cast<float>(point.value1));
    const auto b = EncodeMbfSingle(static_cast<float>(point.value2));
    std::uint8_t record[8];
    std::memcpy(record, a.data(), 4);
    std::memcpy(record + 4, b.data(), 4);
    Put(coordinates_, record, sizeof record, coordinatePath_);
  }
  ++nextPointRecord_;
}

// The members are cleared first so that the destructor does not close the files again, and both
// files are closed before either result is checked, so a failure of one does not leave the other
// open. Nothing can be written afterwards, and a second call throws.
void DorvaStreamWriter::Finish() {
  std::FILE* index = index_;
  std::FILE* coordinates = coordinates_;
  index_ = nullptr;
  coordinates_ = nullptr;
  const bool indexOk = index && std::fclose(index) == 0;
  const bool coordinatesOk = coordinates && std::fclose(coordinates) == 0;
  Check(indexOk, "close", indexPath_);
  Check(coordinatesOk, "close", coordinatePath_);
}

}  // namespace quintaro::testsupport
