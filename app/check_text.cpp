// A checked database as lines of text.
#include "app/check_text.h"

#include "app/texts.h"
#include "format/real_text.h"

namespace quintaro::app {

namespace {

// "1 point", "2 points".
std::string Count(std::int64_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

std::string Figures(const CheckResult& r, const CheckOptions& options) {
  const mapdb::DatabaseCheck& c = *r.items;
  std::string text =
      std::string(r.kind == mapdb::DatabaseKind::kGeodetic ? kCheckGeodetic : kCheckCartesian) +
      std::string(kCheckItemCount) + format::ShortestRealText(*r.headerItems) +
      std::string(kCheckSeparator) + Count(c.indexItems, kCheckItemRecord, kCheckItemRecords) +
      std::string(kCheckInTheIndex) + std::string(kCheckSeparator) +
      Count(c.tally.points, kCheckPoint, kCheckPoints) + std::string(kCheckSeparator) +
      Count(c.tally.damagedItems, kCheckDamagedItem, kCheckDamagedItems) +
      std::string(kCheckSeparator) +
      Count(c.tally.missingPoints, kCheckMissingPoint, kCheckMissingPoints);
  if (options.points) {
    text += std::string(kCheckSeparator) +
            Count(c.implausiblePoints, kCheckImplausiblePoint, kCheckImplausiblePoints);
  }
  return text;
}

}  // namespace

std::string CheckTextLines(const CheckResult& r, const CheckOptions& options) {
  std::string text = r.database + std::string(kCheckNameEnd);
  if (r.status == CheckStatus::kUnreadable || r.status == CheckStatus::kAmbiguous) {
    text += std::string(StatusName(r.status)) + std::string(kCheckNameEnd) + r.reason + "\n";
  } else {
    text += Figures(r, options) + std::string(kCheckNameEnd) + StatusName(r.status) + "\n";
    if (options.items) {
      for (const mapdb::DamagedItem& d : r.items->damaged) {
        text += std::string(kCheckItemLineStart) + std::to_string(d.item) +
                std::string(kCheckItemHolds) + std::to_string(d.held) +
                std::string(kCheckItemOfIts) + Count(d.count, kCheckPoint, kCheckPoints) + "\n";
      }
    }
  }
  if (options.sha256) {
    // As sha256sum writes them, indented under their database.
    const auto digest = [&](const std::optional<std::string>& sha,
                            const std::optional<std::string>& path) {
      if (sha && path) text += std::string(kCheckSha256Start) + *sha + "  " + *path + "\n";
    };
    digest(r.ndxSha256, r.location);
    digest(r.lsfSha256, r.coordinateLocation);
  }
  return text;
}

}  // namespace quintaro::app
