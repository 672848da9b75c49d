// A file open for random reading on a channel, as a ByteSource: every read
// goes through the channel (and its fault hook), and a failure is thrown as
// the channel's own FileFailure, which passes through the database model
// untouched (the converter stops the run with its report; --check names
// the file and the reason).
#pragma once

#include "files/byte_source.h"
#include "files/channels.h"

namespace quintaro::files {

class ChannelSource final : public ByteSource {
 public:
  ChannelSource(Channels& channels, int channel) : channels_(channels), channel_(channel) {}

  std::optional<std::uint64_t> Size() override { return channels_.FileSize(channel_); }
  std::optional<std::size_t> Read(std::uint64_t offset, std::span<std::uint8_t> out) override {
    return channels_.ReadAt(channel_, offset, out);
  }

 private:
  Channels& channels_;
  int channel_;
};

}  // namespace quintaro::files
