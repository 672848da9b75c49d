// Records served from a read-ahead window.
#include "mapdb/record_window.h"

#include <algorithm>

namespace quintaro::mapdb {

namespace {

// A window holds a whole number of records of every length of the format
// (8, 16 and 20 bytes divide it), so a record never straddles two windows.
constexpr std::uint64_t kWindowSize = 80 * 1024;

}  // namespace

RecordWindow::RecordWindow(files::ByteSource& source, int recordLength)
    : source_(source), length_(static_cast<std::uint64_t>(recordLength)) {}

bool RecordWindow::Open() {
  const std::optional<std::uint64_t> size = source_.Size();
  if (!size) return false;
  size_ = *size;
  recordsHeld_ = size_ / length_;
  windowBytes_ = 0;
  // A file smaller than a window gets a window of its size: a shelf of
  // small databases does not clear 80 KiB for each of its files.
  const std::uint64_t needed = std::min(kWindowSize, size_);
  if (window_.size() < needed) window_.resize(static_cast<std::size_t>(needed));
  return true;
}

void RecordWindow::Shrink(std::uint64_t size) {
  size_ = std::min(size_, size);
  recordsHeld_ = size_ / length_;
}

bool RecordWindow::Fill(std::uint64_t offset) {
  windowStart_ = offset - offset % kWindowSize;
  windowBytes_ = 0;
  const std::uint64_t wanted = std::min<std::uint64_t>(kWindowSize, size_ - windowStart_);
  std::uint64_t got = 0;
  // A source may return less than asked before its end (a pipe, a
  // compressed stream): read on until it returns nothing.
  while (got < wanted) {
    const std::optional<std::size_t> n = source_.Read(
        windowStart_ + got,
        std::span(window_.data() + got, static_cast<std::size_t>(wanted - got)));
    if (!n) return false;
    if (*n == 0) break;
    got += *n;
  }
  windowBytes_ = got;
  if (got < wanted) Shrink(windowStart_ + got);  // the file is shorter now
  return true;
}

RecordStatus RecordWindow::Locate(std::int64_t record, std::uint64_t& offset) {
  if (record < 1 || static_cast<std::uint64_t>(record) > recordsHeld_) {
    return RecordStatus::kNotHeld;
  }
  offset = (static_cast<std::uint64_t>(record) - 1) * length_;
  if (windowBytes_ == 0 || offset < windowStart_ || offset + length_ > windowStart_ + windowBytes_) {
    if (!Fill(offset)) return RecordStatus::kFailed;
    if (static_cast<std::uint64_t>(record) > recordsHeld_) return RecordStatus::kNotHeld;
  }
  return RecordStatus::kHeld;
}

const std::uint8_t* RecordWindow::Record(std::int64_t record, RecordStatus& status) {
  std::uint64_t offset = 0;
  status = Locate(record, offset);
  if (status != RecordStatus::kHeld) return nullptr;
  return window_.data() + (offset - windowStart_);
}

const std::uint8_t* RecordWindow::Run(std::int64_t record, std::size_t wanted,
                                      std::size_t& got, RecordStatus& status) {
  got = 0;
  std::uint64_t offset = 0;
  status = Locate(record, offset);
  if (status != RecordStatus::kHeld) return nullptr;
  const std::uint64_t inWindow = (windowStart_ + windowBytes_ - offset) / length_;
  const std::uint64_t inFile = recordsHeld_ - (static_cast<std::uint64_t>(record) - 1);
  got = static_cast<std::size_t>(
      std::min<std::uint64_t>(std::min(inWindow, inFile), wanted));
  return window_.data() + (offset - windowStart_);
}

}  // namespace quintaro::mapdb
