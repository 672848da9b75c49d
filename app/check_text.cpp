// A checked database as lines of text.
#include "app/check_text.h"

#include "app/texts.h"
#include "format/real_text.h"

namespace quintaro::app {

namespace {

// "1 point", "2 points", after a separator when one is given.
void AppendCount(std::string& text, std::string_view separator, std::int64_t n,
                 std::string_view one, std::string_view many) {
  text += separator;
  text += std::to_string(n);
  text += ' ';
  // Only exactly 1 takes the singular, so 0 gets the plural form.
  text += n == 1 ? one : many;
}

// Reads r.items and r.headerItems without testing them, so both must hold a value.
// AppendCheckTextLines calls it only for a status that has no reason.
void AppendFigures(std::string& text, const CheckResult& r, const CheckOptions& options) {
  const mapdb::DatabaseCheck& c = *r.items;
  text += r.kind == mapdb::DatabaseKind::kGeodetic ? kCheckGeodetic : kCheckCartesian;
  text += kCheckItemCount;
  text += format::ShortestRealText(*r.headerItems);
  AppendCount(text, kCheckSeparator, c.indexItems, kCheckItemRecord, kCheckItemRecords);
  text += kCheckInTheIndex;
  AppendCount(text, kCheckSeparator, c.tally.points, kCheckPoint, kCheckPoints);
  AppendCount(text, kCheckSeparator, c.tally.damagedItems, kCheckDamagedItem, kCheckDamagedItems);
  AppendCount(text, kCheckSeparator, c.tally.missingPoints, kCheckMissingPoint,
              kCheckMissingPoints);
  // The count of implausible points is shown only when the points were asked to be judged.
  if (options.points) {
    AppendCount(text, kCheckSeparator, c.implausiblePoints, kCheckImplausiblePoint,
                kCheckImplausiblePoints);
  }
}

}  // namespace

void AppendCheckTextLines(std::string& text, const CheckResult& r, const CheckOptions& options) {
  text += r.database;
  text += kCheckNameEnd;
  // A status with a reason comes before that reason and no figures are written; otherwise the
  // status closes the line, after the figures.
  if (HasReason(r.status)) {
    text += StatusName(r.status);
    text += kCheckNameEnd;
    text += r.reason;
    text += '\n';
  } else {
    AppendFigures(text, r, options);
    text += kCheckNameEnd;
    text += StatusName(r.status);
    text += '\n';
    if (options.items) {
      for (const mapdb::DamagedItem& d : r.items->damaged) {
        text += kCheckItemLineStart;
        text += std::to_string(d.item);
        text += kCheckItemHolds;
        text += std::to_string(d.held);
        // The words between the two numbers are passed as the separator, and the total decides the
        // singular: 0 held of 1 ends with the singular form.
        AppendCount(text, kCheckItemOfIts, d.count, kCheckPoint, kCheckPoints);
        text += '\n';
      }
    }
  }
  // Stands outside the branches above because an unreadable database can still have a digest of a
  // file that could be opened.
  if (options.sha256) {
    // As sha256sum writes them, indented under their database.
    const auto digest = [&](const std::optional<std::string>& sha,
                            const std::optional<std::string>& path) {
      // A file lacking its digest or its path gets no line, so there may be none, one or two.
      if (!sha || !path) return;
      text += kCheckSha256Start;
      text += *sha;
      text += "  ";
      text += *path;
      text += '\n';
    };
    digest(r.ndxSha256, r.location);
    digest(r.lsfSha256, r.coordinateLocation);
  }
}

}  // namespace quintaro::app
