// The channel table: what is open on each channel, the checks common to
// every operation (a channel number in range, open, open the right way), the
// fault hook handed to each operation, and closing.
//
// Three kinds of channel, one class each: TextReader, WriteBuffer and
// RandomReader. A channel is exactly one of them.
#include "files/channels.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <utility>
#include <variant>

#include "files/open_file.h"
#include "files/random_reader.h"
#include "files/text_reader.h"
#include "files/write_buffer.h"

namespace quintaro::files {

struct Channels::Channel {
  std::variant<TextReader, WriteBuffer, RandomReader> kind;

  const OpenFile& File() const {
    return std::visit([](const auto& k) -> const OpenFile& { return k.File(); }, kind);
  }
};

namespace {

const std::string kNoName;

bool ValidChannel(int channel) {
  return channel >= kFirstChannel && channel <= kLastChannel;
}

}  // namespace

Channels::Channels() { IgnoreWriteSignals(); }

Channels::~Channels() {
  // Normally every channel has been closed by the run. On the way out of a
  // stopped run, what is buffered is still written where possible; failures
  // can no longer be reported here.
  for (int c = kFirstChannel; c <= kLastChannel; ++c) {
    try {
      Close(c);
    } catch (const FileFailure&) {
    }
  }
}

void Channels::SetFaultHook(FaultHook hook) { faultHook_ = std::move(hook); }

bool Channels::IsOpen(int channel) const {
  return ValidChannel(channel) && channels_[channel] != nullptr;
}

const std::string& Channels::FileName(int channel) const {
  return IsOpen(channel) ? channels_[channel]->File().name : kNoName;
}

void Channels::CheckOpen(int channel, const std::string& fileName) const {
  if (!ValidChannel(channel)) Fail(kBadFileNameOrNumber, fileName, Operation::kOpen);
  if (!UsableName(fileName)) Fail(kBadFileName, fileName, Operation::kOpen);
  if (channels_[channel]) Fail(kFileAlreadyOpen, fileName, Operation::kOpen);
  Hook(channel).Check(Operation::kOpen, fileName, 0);
}

template <typename Kind>
void Channels::Open(int channel, const std::string& fileName, const OpenRequest& request,
                    const OpenPlace& place) {
  CheckOpen(channel, fileName);
  channels_[channel] = std::make_unique<Channel>(
      Channel{Kind(OpenChecked(fileName, request, place))});
}

void Channels::OpenForReading(int channel, const std::string& fileName) {
  Open<TextReader>(channel, fileName);
}

void Channels::OpenForWriting(int channel, const std::string& fileName) {
  Open<WriteBuffer>(channel, fileName);
}

void Channels::OpenForWritingNew(int channel, const std::string& fileName) {
  Open<WriteBuffer>(channel, fileName, WriteBuffer::kOpenNew);
}

void Channels::OpenRandom(int channel, const std::string& fileName, const OpenPlace& place) {
  Open<RandomReader>(channel, fileName, RandomReader::kOpen, place);
}

void Channels::OpenRandomListed(int channel, const std::string& fileName,
                                const OpenPlace& place, const FileIdentity& listed) {
  CheckOpen(channel, fileName);
  std::unique_ptr<std::uint8_t[]>& first = firstBytes_[channel];
  if (!first) first.reset(new std::uint8_t[RandomReader::kFirstBytes]);
  channels_[channel] = std::make_unique<Channel>(Channel{RandomReader::Listed(
      OpenChecked(fileName, RandomReader::kListedOpen, place), listed,
      std::span(first.get(), RandomReader::kFirstBytes))});
}

template <typename Kind>
Kind& Channels::As(int channel, Operation op) {
  if (!IsOpen(channel)) Fail(kBadFileNameOrNumber, kNoName, op);
  Channel& ch = *channels_[channel];
  Kind* kind = std::get_if<Kind>(&ch.kind);
  if (kind == nullptr) Fail(kBadFileMode, ch.File().name, op);
  return *kind;
}

std::uint64_t Channels::FileSize(int channel) {
  return As<RandomReader>(channel, Operation::kRead).Size();
}

const FileStatus& Channels::OpenedStatus(int channel) {
  return As<RandomReader>(channel, Operation::kRead).File().status;
}

std::size_t Channels::ReadAt(int channel, std::uint64_t offset, std::span<std::uint8_t> out) {
  return As<RandomReader>(channel, Operation::kRead).ReadAt(offset, out, Hook(channel));
}

int Channels::ReadByte(int channel) {
  return As<TextReader>(channel, Operation::kRead).ReadByte(Hook(channel));
}

void Channels::Write(int channel, std::string_view bytes) {
  As<WriteBuffer>(channel, Operation::kWrite).Write(bytes, Hook(channel));
}

std::span<char> Channels::FreeSpace(int channel) {
  return As<WriteBuffer>(channel, Operation::kWrite).FreeSpace();
}

void Channels::Wrote(int channel, std::size_t bytes) {
  As<WriteBuffer>(channel, Operation::kWrite).Wrote(bytes, Hook(channel));
}

void Channels::Close(int channel) {
  if (!IsOpen(channel)) return;
  // The channel is released whatever happens; a failure is reported once,
  // after the descriptor has been closed.
  const std::unique_ptr<Channel> ch = std::move(channels_[channel]);
  const OpenFile& file = ch->File();
  WriteBuffer* writing = std::get_if<WriteBuffer>(&ch->kind);
  std::optional<FileFailure> failure;
  if (writing != nullptr && !writing->Failed()) {
    try {
      writing->Flush(Hook(channel));
    } catch (const FileFailure& f) {
      failure = f;
    }
  }
  const std::uint64_t written = writing != nullptr ? writing->Written() : 0;
  if (!failure) {
    if (int16_t code = Hook(channel).Code(Operation::kClose, file.name, written)) {
      failure = FileFailure{code, file.name, Operation::kClose};
    }
  }
  // close(2) is not retried on EINTR: on Linux the descriptor is gone. Only
  // a written file can lose data at close (a network file system reports
  // late write errors here).
  if (::close(file.fd) != 0 && !failure && errno != EINTR && writing != nullptr) {
    failure = FileFailure{FailureCodeFromErrno(errno), file.name, Operation::kClose};
  }
  if (failure) throw *failure;
}

void Channels::CloseAll() {
  std::optional<FileFailure> first;
  for (int c = kFirstChannel; c <= kLastChannel; ++c) {
    try {
      Close(c);
    } catch (const FileFailure& f) {
      if (!first) first = f;
    }
  }
  if (first) throw *first;
}

void Channels::Delete(const std::string& fileName) {
  if (!UsableName(fileName)) Fail(kBadFileName, fileName, Operation::kDelete);
  Hook(0).Check(Operation::kDelete, fileName, 0);
  if (::unlink(fileName.c_str()) != 0) FailErrno(errno, fileName, Operation::kDelete);
}

void Channels::Rename(const std::string& from, const std::string& to, bool replace) {
  if (!UsableName(from) || !UsableName(to)) Fail(kBadFileName, to, Operation::kRename);
  Hook(0).Check(Operation::kRename, to, 0);
  if (replace) {
    if (::rename(from.c_str(), to.c_str()) != 0) FailErrno(errno, to, Operation::kRename);
    return;
  }
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return;
  if (errno != EINVAL && errno != ENOSYS) FailErrno(errno, to, Operation::kRename);
  // A file system that cannot refuse to replace within a rename (a network
  // one): a hard link is made only where no file is, then the old name goes.
  if (::link(from.c_str(), to.c_str()) != 0) FailErrno(errno, to, Operation::kRename);
  if (::unlink(from.c_str()) != 0) FailErrno(errno, from, Operation::kRename);
}

}  // namespace quintaro::files
