// TransformPoint on arbitrary parameters and points for every code: no
// crash, no sanitizer report, no endless loop (libFuzzer's -timeout), only
// the library's own messages, a refused point leaves the output as it was
// and a written one is finite.
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_support.h"
#include "fuzz/support/projection_input.h"
#include "projlib/projlib.h"

namespace {

using namespace quintaro;
using fuzz::Require;

class Recorder : public projlib::Messages {
 public:
  void Line(std::string_view text) override { lines.emplace_back(text); }
  std::vector<std::string> lines;
};

bool SameBits(const projlib::TransformOutput& a, const projlib::TransformOutput& b) {
  return std::bit_cast<std::uint64_t>(a.x) == std::bit_cast<std::uint64_t>(b.x) &&
         std::bit_cast<std::uint64_t>(a.y) == std::bit_cast<std::uint64_t>(b.y);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  projlib::ProjectionParameters p;
  fuzz::FillParameters(in, p);
  projlib::ProjectionSetup setup;
  std::int16_t previous = 0;
  projlib::TransformOutput out;
  Recorder messages;
  for (int call = 0; call < 64 && in.remaining_bytes() > 0; ++call) {
    switch (in.ConsumeIntegralInRange(0, 15)) {
      case 0: previous = 0; break;                        // a new database
      case 1: fuzz::FillParameters(in, p); previous = 0; break;
      case 2: p.code = fuzz::Code(in); break;             // a change of code alone
      default: break;
    }
    projlib::TransformInput point;
    point.longitude = fuzz::Angle(in, 540.0);
    point.latitude = fuzz::Angle(in, 90.0);
    const projlib::TransformInput before = point;
    const projlib::TransformOutput outBefore = out;
    const std::size_t linesBefore = messages.lines.size();
    const bool written = projlib::TransformPoint(point, out, previous, p.code, projlib::kForward,
                                                 p.param, setup, messages);
    Require(previous == p.code, "the previous code must be the code after a call");
    Require(std::bit_cast<std::uint64_t>(point.longitude) ==
                    std::bit_cast<std::uint64_t>(before.longitude) &&
                std::bit_cast<std::uint64_t>(point.latitude) ==
                    std::bit_cast<std::uint64_t>(before.latitude),
            "the input point was changed");
    for (std::size_t i = linesBefore; i < messages.lines.size(); ++i) {
      Require(fuzz::KnownProjectionMessage(messages.lines[i]), "an unknown projection message",
              messages.lines[i]);
    }
    if (written) {
      // The library refuses a result that is not a finite number.
      Require(std::isfinite(out.x) && std::isfinite(out.y), "a written point is not finite");
    } else {
      Require(SameBits(out, outBefore), "a refused point changed the output");
    }
    if (messages.lines.size() > 4096) messages.lines.clear();
  }
  return 0;
}
