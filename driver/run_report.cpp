// The reports of the databases of a run and their summary lines.
#include "driver/run_report.h"

#include <string_view>

namespace quintaro::driver {

namespace {

constexpr std::string_view kIndexEndsBeforeHeader = "THE INDEX FILE ENDS BEFORE ITS HEADER";
constexpr std::string_view kCoordinatesEndBeforeCorners =
    "THE COORDINATE FILE ENDS BEFORE ITS MAP CORNERS";
constexpr std::string_view kCannotRead = "CANNOT BE READ";

std::string Count(std::int64_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

}  // namespace

std::string_view HeaderProblemText(mapdb::HeaderStatus status) {
  switch (status) {
    case mapdb::HeaderStatus::kIndexEndsBeforeHeader: return kIndexEndsBeforeHeader;
    case mapdb::HeaderStatus::kCoordinatesEndBeforeCorners: return kCoordinatesEndBeforeCorners;
    case mapdb::HeaderStatus::kRead:
    case mapdb::HeaderStatus::kReadFailed: break;
  }
  return {};
}

bool DatabaseReport::Damaged() const {
  return unreadable || figures.indexEnds || figures.tally.damagedItems > 0;
}

DatabaseReport& RunReport::Begin(const std::string& name) {
  databases_.emplace_back();
  databases_.back().name = name;
  return databases_.back();
}

bool RunReport::AnyDamage() const {
  for (const DatabaseReport& report : databases_) {
    if (report.Damaged()) return true;
  }
  return false;
}

std::string RunReport::SummaryLine(const DatabaseReport& report) {
  std::string line = report.name + ": ";
  if (report.unreadable) return line + std::string(kCannotRead);
  const exporter::ConversionFigures& f = report.figures;
  line += Count(f.tally.items, "ITEM", "ITEMS") + ", " +
          Count(f.tally.points - f.refusedPoints, "POINT", "POINTS") + " WRITTEN, " +
          Count(f.refusedPoints, "POINT", "POINTS") + " REFUSED, ";
  if (!report.Damaged()) return line + "NO DAMAGE";
  line += "DAMAGE: " + Count(f.tally.damagedItems, "ITEM", "ITEMS") + " MISSING " +
          Count(f.tally.missingPoints, "POINT", "POINTS");
  if (f.indexEnds) {
    std::string ends = exporter::IndexEndsLine(f.indexItems);
    ends.erase(ends.find_last_not_of(' ') + 1);
    line += ", " + ends;
  }
  return line;
}

void RunReport::Print(std::FILE* out) const {
  for (const DatabaseReport& report : databases_) {
    for (const std::string& line : report.lines) std::fprintf(out, "%s\n", line.c_str());
    std::fprintf(out, "%s\n", SummaryLine(report).c_str());
  }
  std::fflush(out);
}

}  // namespace quintaro::driver
