// Shared helpers of the export tests: the three output files on a temporary
// directory, a database opened on channels 2 and 3, and the item loop run on
// them, reporting to the console as a run does.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "driver/console_report.h"
#include "driver/open_database.h"
#include "export/grass_files.h"
#include "export/item_loop.h"
#include "files/channel_source.h"
#include "files/channels.h"
#include "mapdb/database.h"
#include "projlib/projection.h"
#include "tests/support/dorva_writer.h"
#include "tests/support/temp_dir.h"

namespace quintaro::exporter::testing {

inline std::string GoldenPath(const std::string& name) {
  return std::string(QUINTARO_SOURCE_DIR) + "/tests/export/golden/" + name;
}

inline std::string ReadGolden(const std::string& name) {
  return testsupport::ReadFileBytes(GoldenPath(name));
}

// The lines of a file, each without its CR LF.

// NAME.DIG, NAME.ATT and NAME.SIT open for writing, and (optionally) the
// database NAME.NDX / NAME.LSF open for reading.
class OutputFiles {
 public:
  explicit OutputFiles(std::string name = "MAP") : base_(dir_ / name) {
    channels.OpenForWriting(kDigitChannel, base_ + ".DIG");
    channels.OpenForWriting(kAttributeChannel, base_ + ".ATT");
    channels.OpenForWriting(kSiteChannel, base_ + ".SIT");
  }

  const std::string& Base() const { return base_; }

  // Writes the database beside the output files and opens it.
  void OpenDatabase(const testsupport::DorvaDatabase& db, console::Console& console) {
    db.Write(base_);
    driver::OpenedDatabase opened =
        driver::OpenDatabase(channels, console, base_, indexSource, coordinateSource);
    ASSERT_EQ(opened.outcome, driver::OpenOutcome::kOpened);
    database.emplace(std::move(*opened.database));
  }

  // Closes everything and returns the bytes of one output file.
  std::string Read(const char* extension) {
    channels.CloseAll();
    return testsupport::ReadFileBytes(base_ + extension);
  }

  files::Channels channels;
  files::ChannelSource indexSource{channels, driver::kIndexChannel};
  files::ChannelSource coordinateSource{channels, driver::kCoordinateChannel};
  std::optional<mapdb::Database> database;  // once opened

 private:
  testsupport::TempDir dir_;
  std::string base_;
};

// The item loop's state for one database.
struct LoopState {
  projlib::Projection projection;
  ConversionFigures figures;
};

// Runs the item loop over the open database into `output`, with
// `messages` and `report`.
inline void ConvertItemsInto(OutputFiles& files, LoopState& state, MapOutput& output,
                             projlib::Messages& messages, ItemReport& report) {
  ASSERT_TRUE(files.database.has_value());
  Conversion conversion{output, *files.database, state.projection, messages, report,
                        state.figures};
  ConvertItems(conversion);
}

// The item loop into the three GRASS files, reporting to the console as a
// run does.
inline void RunItemLoop(OutputFiles& files, console::Console& console, LoopState& state) {
  GrassFiles output(files.channels);
  driver::ConsoleMessages messages(console);
  driver::ConsoleItemReport report(console, messages);
  ConvertItemsInto(files, state, output, messages, report);
}

}  // namespace quintaro::exporter::testing
