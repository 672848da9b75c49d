// The parameter file read through the program's channels, with the
// invalid-code report and its key wait on the status row.
#include "driver/parameter_file.h"

#include <string>

#include "console/answers.h"
#include "console/screen.h"
#include "driver/texts.h"

namespace quintaro::driver {
namespace {

constexpr int kInvalidProjectionRow = console::kStatusRow;
constexpr int kInvalidProjectionColumn = 1;
constexpr int kInvalidProjectionCursorColumn = 78;

// The bytes of the file open on one channel.
class ChannelSource : public projlib::ParameterSource {
 public:
  ChannelSource(files::Channels& channels, int channel)
      : channels_(channels), channel_(channel) {}
  int ReadByte() override { return channels_.ReadByte(channel_); }
  const std::string& Name() const override {
    return channels_.FileName(channel_);
  }

 private:
  files::Channels& channels_;
  int channel_;
};

void ReportInvalidCode(console::Console& console) {
  console.Locate(kInvalidProjectionRow, kInvalidProjectionColumn);
  console.Write(texts::kInvalidProjection);
  console.Locate(kInvalidProjectionRow, kInvalidProjectionCursorColumn);
  console.Flush();
  console::WaitForKey(console, texts::kInvalidProjection);
}

}  // namespace

void ReadProjectionParameters(files::Channels& channels, int channel,
                              projlib::ProjectionParameters& p,
                              console::Console& console) {
  ChannelSource source(channels, channel);
  try {
    if (projlib::ReadParameterItems(source, p) == projlib::ParameterRead::kInvalidCode) {
      ReportInvalidCode(console);
    }
  } catch (...) {
    // The file is closed on every way out; the failure that brought us here
    // is the one to report.
    try {
      channels.Close(channel);
    } catch (const files::FileFailure&) {
    }
    throw;
  }
  channels.Close(channel);
}

}  // namespace quintaro::driver
