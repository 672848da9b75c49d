// The reports of the databases of a run and their summary lines.
#include "driver/run_report.h"

#include <string_view>

#include "driver/console_report.h"
#include "driver/texts.h"

namespace quintaro::driver {

namespace {

using namespace texts;

// Collects what each database of a run reported and turns it into text and a damage verdict. Begin
// adds a record that later steps fill through Current; Print then writes its lines and its
// summary, in the order the databases were begun. Damaged decides both the wording of the summary
// and the answer of AnyDamage. Count uses the singular for exactly 1, so 0 takes the plural.
std::string Count(std::int64_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

}  // namespace

// The two statuses that have no text of their own give an empty view.
std::string_view HeaderProblemText(mapdb::HeaderStatus status) {
  switch (status) {
    case mapdb::HeaderStatus::kIndexEndsBeforeHeader: return texts::kIndexEndsBeforeHeader;
    case mapdb::HeaderStatus::kCoordinatesEndBeforeCorners: return texts::kCoordinatesEndBeforeCorners;
    case mapdb::HeaderStatus::kRead:
    case mapdb::HeaderStatus::kReadFailed: break;
  }
  return {};
}

bool DatabaseReport::Damaged() const {
  return unreadable || figures.Damaged();
}

void DatabaseReport::Unreadable(mapdb::HeaderStatus problem) {
  unreadable = true;
  lines.emplace_back(HeaderProblemText(problem));
}

// The reference, like the pointer from Current, holds only until the next Begin, because a growing
// vector may move its records.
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

// An unreadable database has no figures worth showing, so its line ends early. The points tally
// includes the refused ones: 120 points with 3 refused are shown as 117 written and 3 refused.
std::string RunReport::SummaryLine(const DatabaseReport& report) {
  std::string line = report.name + std::string(kNameEnd);
  if (report.unreadable) return line + std::string(kCannotRead);
  const exporter::ConversionFigures& f = report.figures;
  line += Count(f.tally.items, kItem, kItems) + std::string(kListSeparator) +
          Count(f.tally.points - f.refusedPoints, kPoint, kPoints) + std::string(kWritten) +
          Count(f.refusedPoints, kPoint, kPoints) + std::string(kRefused);
  if (!report.Damaged()) return line + std::string(kNoDamage);
  line += std::string(kDamage) + Count(f.tally.damagedItems, kItem, kItems) +
          std::string(kMissing) + Count(f.tally.missingPoints, kPoint, kPoints);
  if (f.indexEnds) {
    std::string ends = IndexEndsLine(f.indexItems);
    // Cuts the trailing spaces. If the text is all spaces, the search gives npos, and adding 1
    // wraps to 0, which erases the whole string.
    ends.erase(ends.find_last_not_of(' ') + 1);
    line += std::string(kListSeparator) + ends;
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
