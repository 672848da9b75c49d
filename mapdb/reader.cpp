// Opening a DORVA database and reading its header, index and points.
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <limits>
#include <span>

#include "console/answers.h"
#include "mapdb/mapdb.h"

namespace quintaro::mapdb {

namespace {

constexpr std::size_t kKindByte = 19;  // byte 20 of the index header
constexpr int kHeaderRecord = 1;
constexpr int kTitleRecord = 1;
constexpr int kFirstCornerRecord = 2;
constexpr int kCorners = 4;
constexpr std::size_t kSingleSize = 4;
constexpr std::size_t kDoubleSize = 8;
constexpr float kLastOfBuffer = kPointBufferSize - 1;  // First + 4999

constexpr const char* kIndexExtension = ".NDX";
constexpr const char* kCoordinateExtension = ".LSF";
constexpr const char* kNotFound = "FILE NOT FOUND: ";
constexpr const char* kKindPrompt = "IS THIS A GEODETIC OR CARTESIAN DATA BASE?(G/C): ";
constexpr const char* kInvalidKind = "INVALID RESPONSE-USE G OR C";

int CoordinateRecordLength(char kind) {
  return kind == kGeodetic ? kGeodeticRecordLength : kCartesianRecordLength;
}

bool Missing(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) != 0 && errno == ENOENT;
}

char AskKind(console::Console& console) {
  for (;;) {
    console.LineEnd();
    std::string answer = console::AskText(console, kKindPrompt);
    for (char& c : answer) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (answer.size() == 1 && (answer[0] == kGeodetic || answer[0] == kCartesian)) {
      return answer[0];
    }
    console.WriteLine(kInvalidKind);
  }
}

// Closes `channel` if an exception leaves the scope before Release().
class CloseOnExit {
 public:
  CloseOnExit(files::Channels& channels, int channel) : channels_(channels), channel_(channel) {}
  ~CloseOnExit() {
    if (armed_) {
      try {
        channels_.Close(channel_);
      } catch (const files::FileFailure&) {
      }
    }
  }
  CloseOnExit(const CloseOnExit&) = delete;
  CloseOnExit& operator=(const CloseOnExit&) = delete;
  void Release() { armed_ = false; }

 private:
  files::Channels& channels_;
  int channel_;
  bool armed_ = true;
};

}  // namespace

bool NamesRecord(float recordNumber) { return RoundHalfEven(recordNumber) >= 1; }

std::optional<char> OpenDatabase(files::Channels& channels, console::Console& console,
                                 const std::string& databaseName) {
  // Shown and looked for as typed; the file actually opened may differ in case.
  const std::string indexName = databaseName + kIndexExtension;
  const std::string coordinateName = databaseName + kCoordinateExtension;
  const std::string indexPath = files::ResolveIgnoringCase(indexName);
  const std::string coordinatePath = files::ResolveIgnoringCase(coordinateName);

  auto notFound = [&](const std::string& name) -> std::optional<char> {
    console.WriteLine(std::string(kNotFound) + name);
    return std::nullopt;
  };

  try {
    channels.OpenRecords(kIndexChannel, indexPath, kIndexRecordLength);
  } catch (const files::FileFailure& failure) {
    if (failure.code == files::kFileNotFound) return notFound(indexName);
    throw;
  }
  CloseOnExit closeIndex(channels, kIndexChannel);
  // Told before the kind question, which would be wasted on a half database.
  if (Missing(coordinatePath)) {
    closeIndex.Release();
    channels.Close(kIndexChannel);
    return notFound(coordinateName);
  }

  std::array<std::uint8_t, kIndexRecordLength> header{};
  channels.ReadRecord(kIndexChannel, kHeaderRecord, header);
  char kind = static_cast<char>(header[kKindByte]);
  if (kind != kGeodetic && kind != kCartesian) kind = AskKind(console);

  try {
    channels.OpenRecords(kCoordinateChannel, coordinatePath, CoordinateRecordLength(kind));
  } catch (const files::FileFailure& failure) {
    if (failure.code == files::kFileNotFound) {
      closeIndex.Release();
      channels.Close(kIndexChannel);
      return notFound(coordinateName);
    }
    throw;
  }
  closeIndex.Release();
  return kind;
}

DatabaseHeader ReadDatabaseHeader(files::Channels& channels, char kind) {
  DatabaseHeader header;
  std::array<std::uint8_t, kIndexRecordLength> index{};
  channels.ReadRecord(kIndexChannel, kHeaderRecord, index);
  header.itemCount = MbfSingle(index.data());

  std::array<std::uint8_t, kGeodeticRecordLength> record{};
  const auto length = static_cast<std::size_t>(CoordinateRecordLength(kind));
  channels.ReadRecord(kCoordinateChannel, kTitleRecord, std::span(record.data(), length));
  std::string title(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(length));
  title.erase(title.find_last_not_of(' ') + 1);
  header.title = std::move(title);

  for (int i = 1; i <= kCorners; ++i) {
    ReadPointRecord(channels, kind, kFirstCornerRecord + i - 1, header.storedCorner[i][1],
                    header.storedCorner[i][2]);
  }
  return header;
}

IndexRecord ReadIndexRecord(files::Channels& channels, float k) {
  IndexRecord item;
  const std::int64_t record = RoundHalfEven(k + 1.0f);
  // A number that names no record reads like one past the end: all zeros.
  if (record < 1) return item;
  std::array<std::uint8_t, kIndexRecordLength> bytes{};
  channels.ReadRecord(kIndexChannel, record, bytes);
  item.firstPointRecord = MbfSingle(bytes.data());
  item.lastPointRecord = MbfSingle(bytes.data() + kSingleSize);
  item.typeCode = MbfSingle(bytes.data() + 2 * kSingleSize);
  item.itemValue = MbfSingle(bytes.data() + 3 * kSingleSize);
  item.fifthValue = MbfSingle(bytes.data() + 4 * kSingleSize);

  const float count = item.lastPointRecord - item.firstPointRecord + 1.0f;
  const std::int64_t points = RoundHalfEven(count);
  if (points > kPointBufferSize) {
    // Also a count beyond the 16-bit range: the item keeps its first points.
    item.lastPointRecord = item.firstPointRecord + kLastOfBuffer;
    item.pointCount = kPointBufferSize;
  } else {
    item.pointCount = static_cast<std::int16_t>(
        std::max<std::int64_t>(points, std::numeric_limits<std::int16_t>::min()));
  }
  return item;
}

void ReadPointRecord(files::Channels& channels, char kind, std::int64_t record,
                     double& value1, double& value2) {
  if (record < 1) {
    value1 = 0.0;
    value2 = 0.0;
    return;
  }
  if (kind == kGeodetic) {
    std::array<std::uint8_t, kGeodeticRecordLength> bytes;
    channels.ReadRecord(kCoordinateChannel, record, bytes);
    value1 = MbfDouble(bytes.data());
    value2 = MbfDouble(bytes.data() + kDoubleSize);
  } else {
    std::array<std::uint8_t, kCartesianRecordLength> bytes;
    channels.ReadRecord(kCoordinateChannel, record, bytes);
    value1 = MbfSingle(bytes.data());
    value2 = MbfSingle(bytes.data() + kSingleSize);
  }
}

}  // namespace quintaro::mapdb
