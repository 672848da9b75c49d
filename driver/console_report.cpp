// The lines of the item loop and of the projection library on the console,
// and the item counter on the status row.
#include "driver/console_report.h"

#include "console/screen.h"
#include "driver/texts.h"
#include "format/plain.h"

namespace quintaro::driver {
namespace {

constexpr int kProgressColumn = 1;

// An item's number as the console shows a number: the item counter is a
// 4-byte real, item k the float k.
std::string ItemNumber(std::int64_t item) {
  return format::PlainNumber(static_cast<float>(item));
}

}  // namespace

void ConsoleMessages::Line(std::string_view text) {
  console_.WriteLine(text);
  if (kept_ != nullptr) kept_->emplace_back(text);
}

void ConsoleItemReport::Begin() {
  console_.Clear();
  live_ = console_.LiveProgress();
}

// The counter stands on row 25 while the lines (short items, refused
// points) keep flowing where they were: the cursor goes back after the
// counter.
void ConsoleItemReport::ShowProgress(float item) {
  const int row = console_.Screen().Row();
  const int column = console_.Screen().Column();
  console_.Locate(console::kStatusRow, kProgressColumn);
  console_.Write(format::PlainNumber(item));
  console_.Locate(row, column);
}

void ConsoleItemReport::ShortItem(std::int64_t item) {
  lines_.Line(ItemNumber(item) + std::string(texts::kShortItem));
}

// The item's number, then what the coordinate file holds of its points.
void ConsoleItemReport::DamagedItem(std::int64_t item, const mapdb::LoadedPoints& loaded) {
  lines_.Line(ItemNumber(item) + std::string(texts::kDamagedItemHas) +
              std::to_string(loaded.held) + std::string(texts::kDamagedItemOf) +
              std::to_string(loaded.count) + std::string(texts::kDamagedItemPoints));
}

void ConsoleItemReport::IndexEnds(std::int64_t itemsHeld) { lines_.Line(IndexEndsLine(itemsHeld)); }

std::string IndexEndsLine(std::int64_t itemsHeld) {
  return std::string(texts::kIndexEndsAfter) + ItemNumber(itemsHeld);
}

void ConvertItemsOnConsole(RunState& run, exporter::MapOutput& output, DatabaseReport& report) {
  ConsoleMessages messages(run.console, &report.lines);
  ConsoleItemReport itemReport(run.console, messages);
  exporter::Conversion conversion{
      output, *run.database, run.projection, messages, itemReport, report.figures,
  };
  report.converted = true;
  exporter::ConvertItems(conversion);
}

}  // namespace quintaro::driver
