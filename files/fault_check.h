// The fault hook of the channels, and its one check: a test hook consulted
// before each open, write (each block that leaves a write buffer), close,
// delete and rename, and before each block read from a file (the refill of
// a text buffer, a random read; the last argument is then the block's
// offset in the file). Returning a failure code makes that operation fail with it;
// returning 0 lets it run.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "files/failures.h"

namespace quintaro::files {

using FaultHook = std::function<int16_t(Operation op, int channel,
                                        const std::string& fileName,
                                        std::uint64_t bytesWrittenSoFar)>;

// The hook as the operations of one channel consult it (channel 0 for a
// delete or a rename, which have none). Two words, made afresh for each
// operation.
class FaultCheck {
 public:
  FaultCheck(const FaultHook& hook, int channel) : hook_(&hook), channel_(channel) {}

  // The code the hook gives for `op` on `name` at `at`; 0 without a hook.
  int16_t Code(Operation op, const std::string& name, std::uint64_t at) const {
    return *hook_ ? (*hook_)(op, channel_, name, at) : 0;
  }

  // Fails `op` with the hook's code, when it gives one.
  void Check(Operation op, const std::string& name, std::uint64_t at) const {
    if (int16_t code = Code(op, name, at)) Fail(code, name, op);
  }

 private:
  const FaultHook* hook_;
  int channel_;
};

}  // namespace quintaro::files
