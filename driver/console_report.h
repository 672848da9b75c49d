// The item loop and the projection library reporting to the console: their
// lines at the cursor (a copy of each kept for the run's report), and the
// item counter on the status row.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "driver/run_state.h"
#include "export/item_loop.h"
#include "export/map_output.h"
#include "mapdb/database.h"
#include "projlib/projlib.h"

namespace quintaro::driver {

// Sends each line to the console, at the cursor, and keeps a copy of it in
// `kept` when it is given.
class ConsoleMessages : public projlib::Messages {
 public:
  explicit ConsoleMessages(console::Console& console,
                           std::vector<std::string>* kept = nullptr)
      : console_(console), kept_(kept) {}
  void Line(std::string_view text) override;

 private:
  console::Console& console_;
  std::vector<std::string>* kept_;
};

// The item loop's report on the console. The screen is cleared before the
// first item. With live progress every item's number stands on the status
// row in turn; otherwise only the last one, after the loop. The lines go
// through `lines`.
class ConsoleItemReport final : public exporter::ItemReport {
 public:
  ConsoleItemReport(console::Console& console, ConsoleMessages& lines)
      : console_(console), lines_(lines) {}

  void Begin() override;
  void ItemDone(float item) override {
    if (live_) ShowProgress(item);
  }
  void LastItem(float item) override {
    if (!live_) ShowProgress(item);
  }
  void ShortItem(std::int64_t item) override;
  void DamagedItem(std::int64_t item, const mapdb::LoadedPoints& loaded) override;
  void IndexEnds(std::int64_t itemsHeld) override;

 private:
  void ShowProgress(float item);

  console::Console& console_;
  ConsoleMessages& lines_;
  bool live_ = false;
};

// The line after the item loop when the index file holds fewer item
// records than ItemCount counts.
std::string IndexEndsLine(std::int64_t itemsHeld);

// The item loop over the database of `run` into `output`, its lines and
// counter on the run's console and its lines and figures kept in `report`
// (the database's report of the run), which then counts it converted.
void ConvertItemsOnConsole(RunState& run, exporter::MapOutput& output, DatabaseReport& report);

}  // namespace quintaro::driver
