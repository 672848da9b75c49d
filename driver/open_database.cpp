// Opening a DORVA database on its channels, with the kind question.
#include "driver/open_database.h"

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstdint>

#include "console/answers.h"
#include "format/upper.h"
#include "mapdb/mapdb.h"

namespace quintaro::driver {

namespace {

constexpr const char* kIndexExtension = ".NDX";
constexpr const char* kCoordinateExtension = ".LSF";
constexpr const char* kNotFound = "FILE NOT FOUND: ";
constexpr const char* kKindPrompt = "IS THIS A GEODETIC OR CARTESIAN DATA BASE?(G/C): ";
constexpr const char* kInvalidKind = "INVALID RESPONSE-USE G OR C";

bool Missing(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) != 0 && errno == ENOENT;
}

char AskKind(console::Console& console) {
  for (;;) {
    console.LineEnd();
    const std::string answer = format::UpperAscii(console::AskText(console, kKindPrompt));
    if (answer.size() == 1 && (answer[0] == mapdb::kGeodetic || answer[0] == mapdb::kCartesian)) {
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
    channels.OpenRecords(mapdb::kIndexChannel, indexPath, mapdb::kIndexRecordLength);
  } catch (const files::FileFailure& failure) {
    if (failure.code == files::kFileNotFound) return notFound(indexName);
    throw;
  }
  CloseOnExit closeIndex(channels, mapdb::kIndexChannel);
  // Told before the kind question, which would be wasted on a half database.
  if (Missing(coordinatePath)) {
    closeIndex.Release();
    channels.Close(mapdb::kIndexChannel);
    return notFound(coordinateName);
  }

  std::array<std::uint8_t, mapdb::kIndexRecordLength> header{};
  channels.ReadRecord(mapdb::kIndexChannel, mapdb::kHeaderRecord, header);
  char kind = mapdb::DecodeKindLetter(header.data());
  if (kind != mapdb::kGeodetic && kind != mapdb::kCartesian) kind = AskKind(console);

  try {
    channels.OpenRecords(mapdb::kCoordinateChannel, coordinatePath,
                         mapdb::CoordinateRecordLength(kind));
  } catch (const files::FileFailure& failure) {
    if (failure.code == files::kFileNotFound) {
      closeIndex.Release();
      channels.Close(mapdb::kIndexChannel);
      return notFound(coordinateName);
    }
    throw;
  }
  closeIndex.Release();
  return kind;
}

}  // namespace quintaro::driver
