// Checking databases: one line each, as text or as one JSON object.
#include "app/check_command.h"

#include <cstdio>
#include <optional>
#include <span>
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
#include "mapdb/check_report.h"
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

// The two files of a database on the check's channels, which throw their
// failures.
class ChannelFiles final : public mapdb::CheckedFiles {
 public:
  ChannelFiles(std::string indexPath, std::string coordinatePath)
      : indexPath_(std::move(indexPath)), coordinatePath_(std::move(coordinatePath)) {}
  void Open() override {
    channels_.OpenRandom(kIndexChannel, indexPath_);
    channels_.OpenRandom(kCoordinateChannel, coordinatePath_);
  }
  files::ByteSource& Index() override { return index_; }
  files::ByteSource& Coordinates() override { return coordinates_; }

 private:
  std::string indexPath_;
  std::string coordinatePath_;
  files::Channels channels_;
  files::ChannelSource index_{channels_, kIndexChannel};
  files::ChannelSource coordinates_{channels_, kCoordinateChannel};
};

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

std::string TextLine(const mapdb::CheckReport& r, const std::string& reason) {
  std::string line = r.database + ": ";
  if (r.status == mapdb::CheckStatus::kUnreadable) {
    return line + std::string(kCheckUnreadableLine) + reason;
  }
  const mapdb::DamageTally& t = r.check.tally;
  line += std::string(r.kind == mapdb::DatabaseKind::kGeodetic ? kCheckGeodetic : kCheckCartesian) +
          ", ItemCount " + format::ShortestRealText(r.headerItems.value_or(0)) + ", " +
          std::to_string(r.check.indexItems) + " item records in the index, " +
          std::to_string(t.points) + " points, " + std::to_string(t.damagedItems) +
          " damaged items, " + std::to_string(t.missingPoints) + " missing points: " +
          mapdb::CheckStatusName(r.status);
  return line;
}

// The keys of the check report, in their order, as one JSON object.
std::string JsonLine(const mapdb::CheckReport& r, const std::string& reason) {
  std::string line = "{";
  const std::span<const mapdb::CheckKey> keys = mapdb::CheckKeys();
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const mapdb::CheckValue value = mapdb::CheckKeyValue(i, r, reason);
    if (value.type == mapdb::CheckValue::Type::kNull && keys[i].leftOutWhenNull) continue;
    if (line.size() > 1) line += ", ";
    line += JsonString(keys[i].name) + ": ";
    switch (value.type) {
      case mapdb::CheckValue::Type::kNull: line += "null"; break;
      case mapdb::CheckValue::Type::kText: line += JsonString(value.text); break;
      case mapdb::CheckValue::Type::kInteger: line += std::to_string(value.integer); break;
      case mapdb::CheckValue::Type::kReal: line += value.text; break;
    }
  }
  return line + "}";
}

mapdb::CheckReport CheckOne(const std::string& name, std::optional<mapdb::DatabaseKind> givenKind) {
  const files::PathInFolder at = files::SplitPath(name);
  files::PosixFolder folder(at.folder);
  const mapdb::DatabaseFileLookup found = mapdb::FindDatabaseFiles(folder, at.name);
  ChannelFiles files(found.index.path, found.coordinates.path);
  return mapdb::CheckDatabase(name, found.index.path, found.coordinates.path, files, givenKind);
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
    const mapdb::CheckReport r = CheckOne(name, options.kind);
    const std::string reason = mapdb::ReasonText(r, kCheckKindHint);
    const std::string line = options.json ? JsonLine(r, reason) : TextLine(r, reason);
    std::fprintf(stdout, "%s\n", line.c_str());
    if (r.status == mapdb::CheckStatus::kUnreadable) {
      std::fprintf(stderr, kCheckReasonFormat, reason.c_str());
      status = kCheckUnreadable;
    } else if (r.status == mapdb::CheckStatus::kDamaged && status == kCheckClean) {
      status = kCheckDamaged;
    }
  }
  return std::fflush(stdout) == 0 ? status : kCheckUnreadable;
}

}  // namespace quintaro::app
