// Checking databases: one line each, as text or as one JSON object.
#include "app/check_command.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/texts.h"
#include "files/channel_source.h"
#include "files/channels.h"
#include "files/folder_listing.h"
#include "format/real_text.h"
#include "format/upper.h"
#include "mapdb/check.h"
#include "mapdb/database.h"
#include "mapdb/database_files.h"

namespace quintaro::app {
namespace {

constexpr int kExitUsage = 2;
// The channels each database is read on.
constexpr int kIndexChannel = 2;
constexpr int kCoordinateChannel = 3;

struct Options {
  bool json = false;
  std::optional<mapdb::DatabaseKind> kind;  // none: the index's own letter
  std::vector<std::string> names;
};

enum class Status { kClean, kDamaged, kUnreadable };

struct Result {
  std::string name;
  Status status = Status::kUnreadable;
  std::optional<mapdb::DatabaseKind> kind;  // none when not known
  float itemCount = 0;
  bool headerRead = false;
  mapdb::DatabaseCheck check;
  std::string reason;  // kUnreadable
};

const char* StatusName(Status status) {
  switch (status) {
    case Status::kClean: return "clean";
    case Status::kDamaged: return "damaged";
    case Status::kUnreadable: break;
  }
  return "unreadable";
}

bool ValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const std::size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3
                               : (c >> 3) == 0x1E             ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

// A JSON string: quotes, backslashes and control characters escaped; a
// name that is not UTF-8 has its bytes above 127 as \u00XX.
std::string JsonString(std::string_view text) {
  const bool utf8 = ValidUtf8(text);
  std::string out = "\"";
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20 || c == 0x7F || (!utf8 && c >= 0x80)) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04X", c);
      out += escape;
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

std::string TextLine(const Result& r) {
  std::string line = r.name + ": ";
  if (r.status == Status::kUnreadable) return line + std::string(kCheckUnreadableLine) + r.reason;
  const mapdb::DamageTally& t = r.check.tally;
  line += std::string(r.kind == mapdb::DatabaseKind::kGeodetic ? kCheckGeodetic : kCheckCartesian) +
          ", ItemCount " + format::ShortestRealText(r.itemCount) + ", " + std::to_string(r.check.indexItems) +
          " item records in the index, " + std::to_string(t.points) + " points, " +
          std::to_string(t.damagedItems) + " damaged items, " +
          std::to_string(t.missingPoints) + " missing points: " + StatusName(r.status);
  return line;
}

std::string JsonLine(const Result& r) {
  const bool known = r.status != Status::kUnreadable;
  auto number = [&](std::int64_t value) { return known ? std::to_string(value) : "null"; };
  std::string line = "{\"database\": " + JsonString(r.name) + ", \"kind\": ";
  line += r.kind ? JsonString(std::string(1, mapdb::KindLetter(*r.kind))) : "null";
  line += ", \"header_items\": " + (r.headerRead ? format::ShortestRealText(r.itemCount) : std::string("null"));
  line += ", \"index_items\": " + number(r.check.indexItems);
  line += ", \"points\": " + number(r.check.tally.points);
  line += ", \"damaged_items\": " + number(r.check.tally.damagedItems);
  line += ", \"missing_points\": " + number(r.check.tally.missingPoints);
  line += ", \"status\": " + JsonString(StatusName(r.status));
  if (!known) line += ", \"reason\": " + JsonString(r.reason);
  return line + "}";
}

// The reason for a file that cannot be opened or read.
std::string FailureReason(const files::FileFailure& failure) {
  std::string text = files::FailureText(failure.code);
  if (text.empty()) text = "error " + std::to_string(failure.code);
  return failure.fileName + std::string(kCheckCannot) + files::OperationName(failure.operation) +
         ": " + text;
}

Result CheckOne(const std::string& name, std::optional<mapdb::DatabaseKind> givenKind) {
  Result r;
  r.name = name;
  files::Channels channels;
  files::ChannelSource index(channels, kIndexChannel);
  files::ChannelSource coordinates(channels, kCoordinateChannel);
  const files::PathInFolder at = files::SplitPath(name);
  files::PosixFolder folder(at.folder);
  const mapdb::DatabaseFileLookup found = mapdb::FindDatabaseFiles(folder, at.name);
  const std::string& indexPath = found.index.path;
  const std::string& coordinatePath = found.coordinates.path;
  try {
    channels.OpenRandom(kIndexChannel, indexPath);
    channels.OpenRandom(kCoordinateChannel, coordinatePath);
    // A file that ends before the records of the header (the channels
    // throw their failures: a read never comes back failed).
    const auto unreadable = [&](mapdb::HeaderStatus status) {
      const bool indexShort = status == mapdb::HeaderStatus::kIndexEndsBeforeHeader;
      r.reason = (indexShort ? indexPath : coordinatePath) + ": " +
                 std::string(indexShort ? kCheckIndexEndsBeforeHeader
                                        : kCheckCoordinatesEndBeforeCorners);
      return r;
    };
    mapdb::Opened<mapdb::DatabaseIndex> indexRead = mapdb::ReadIndexHeader(index, coordinates);
    if (indexRead.status != mapdb::HeaderStatus::kRead) return unreadable(indexRead.status);
    const mapdb::IndexHeader header = indexRead.next->Header();
    r.kind = header.Kind() ? header.Kind() : givenKind;
    if (!r.kind) {
      r.itemCount = header.itemCount;
      r.headerRead = true;
      r.reason = indexPath + ": " + std::string(kCheckNoKind);
      return r;
    }
    mapdb::Opened<mapdb::Database> read = std::move(*indexRead.next).ReadHeader(*r.kind);
    if (read.status != mapdb::HeaderStatus::kRead) return unreadable(read.status);
    r.itemCount = header.itemCount;
    r.headerRead = true;
    r.check = mapdb::CheckItems(*read.next);
  } catch (const files::FileFailure& failure) {
    r.reason = FailureReason(failure);
    return r;
  }
  r.status = r.check.Damaged() ? Status::kDamaged : Status::kClean;
  return r;
}

int Usage() {
  std::fputs(kCheckUsage, stderr);
  return kExitUsage;
}

}  // namespace

int CheckDatabases(int argc, char** argv) {
  Options options;
  bool optionsEnded = false;
  for (int i = 0; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (!optionsEnded && arg == "--json") {
      options.json = true;
    } else if (!optionsEnded && arg == "--kind") {
      if (i + 1 >= argc) return Usage();
      const std::string letter = format::UpperAscii(argv[++i]);
      const auto kind = letter.size() == 1 ? mapdb::KindFromLetter(letter[0]) : std::nullopt;
      if (!kind) return Usage();
      options.kind = kind;
    } else if (!optionsEnded && arg == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
      std::fprintf(stderr, kCheckUnknownOptionFormat, argv[i]);
      return Usage();
    } else {
      options.names.emplace_back(arg);
    }
  }
  if (options.names.empty()) return Usage();

  int status = kCheckClean;
  for (const std::string& name : options.names) {
    const Result r = CheckOne(name, options.kind);
    const std::string line = options.json ? JsonLine(r) : TextLine(r);
    std::fprintf(stdout, "%s\n", line.c_str());
    if (r.status == Status::kUnreadable) {
      std::fprintf(stderr, kCheckReasonFormat, r.reason.c_str());
      status = kCheckUnreadable;
    } else if (r.status == Status::kDamaged && status == kCheckClean) {
      status = kCheckDamaged;
    }
  }
  return std::fflush(stdout) == 0 ? status : kCheckUnreadable;
}

}  // namespace quintaro::app
