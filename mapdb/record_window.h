// The records of one file of a DORVA database, numbered from 1, served from
// a read-ahead window over a files::ByteSource (80 KiB, or the whole file
// when it is smaller): consecutive records cost one read per window, not
// one per record.
//
// A record is held when all of its bytes lie inside the file: record r of
// length L is held when r x L <= the file's size. The size is taken when
// the window opens and lowered whenever a read finds the file shorter (a
// file that shrinks while it is open, such as a share that goes away), so
// a record that the file does not hold is never served as zeros: it is
// reported as not held.
#pragma once

#include <cstdint>
#include <vector>

#include "files/byte_source.h"

namespace quintaro::mapdb {

enum class RecordStatus {
  kHeld,
  kNotHeld,  // the file ends before the record does
  kFailed,   // the read failed (the source has reported why)
};

class RecordWindow {
 public:
  RecordWindow(files::ByteSource& source, int recordLength);
  RecordWindow(const RecordWindow&) = delete;
  RecordWindow& operator=(const RecordWindow&) = delete;
  RecordWindow(RecordWindow&&) = default;

  // Asks the source for the file's size. false when it cannot tell.
  bool Open();

  int RecordLength() const { return static_cast<int>(length_); }

  // The whole records the file holds, as far as the reads so far know.
  std::uint64_t RecordsHeld() const { return recordsHeld_; }

  // Record `record` (1 or more): its bytes, valid until the next call, or
  // nullptr with `status` saying why not.
  const std::uint8_t* Record(std::int64_t record, RecordStatus& status);

  // Records `record`, `record` + 1, ... up to `wanted` of them, as far as
  // the file holds them and the window reaches: a pointer to their bytes
  // (valid until the next call) and their number in `got`, at least one
  // when the first is held. nullptr, with `status`, when the first is not.
  const std::uint8_t* Run(std::int64_t record, std::size_t wanted, std::size_t& got,
                          RecordStatus& status);

 private:
  // Loads the window that holds byte `offset`. false when the read fails.
  bool Fill(std::uint64_t offset);
  void Shrink(std::uint64_t size);
  // The status of `record` against what is known of the file, filling the
  // window when it is held but not in the window.
  RecordStatus Locate(std::int64_t record, std::uint64_t& offset);

  files::ByteSource& source_;
  std::uint64_t length_;
  std::uint64_t size_ = 0;
  std::uint64_t recordsHeld_ = 0;
  std::vector<std::uint8_t> window_;
  std::uint64_t windowStart_ = 0;
  std::uint64_t windowBytes_ = 0;  // bytes of the window the file holds
};

}  // namespace quintaro::mapdb
