// A file of the database as the model reads it, over the converter's file
// channels: every read goes through the channel (and its fault hook), and
// a failure is thrown as the channel's own files::FileFailure, which stops
// the run with its report.
#pragma once

#include "files/channels.h"
#include "mapdb/record_source.h"

namespace quintaro::driver {

class ChannelRecords final : public mapdb::RecordSource {
 public:
  ChannelRecords(files::Channels& channels, int channel)
      : channels_(channels), channel_(channel) {}

  std::optional<std::uint64_t> Size() override { return channels_.FileSize(channel_); }
  std::optional<std::size_t> Read(std::uint64_t offset,
                                  std::span<std::uint8_t> out) override {
    return channels_.ReadAt(channel_, offset, out);
  }

 private:
  files::Channels& channels_;
  int channel_;
};

}  // namespace quintaro::driver
