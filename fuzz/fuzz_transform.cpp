// Projection::Transform on arbitrary parameters and points for every code:
// no crash, no sanitizer report, no endless loop (libFuzzer's -timeout),
// only the library's own messages, a refused point leaves the output as it
// was and a written one is finite. Every run of points between two changes
// of parameters or code is projected again as one batch (the batch
// Transform), from the same state: the same checks, and on the plain path
// the very same messages, refusals and bits.
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_support.h"
#include "fuzz/support/projection_input.h"
#include "projlib/projection.h"
#include "projlib/vector_math.h"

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

// The points of one run and what the point entry made of them, with the
// state the run started from.
struct Run {
  projlib::Projection projection;
  std::vector<double> lon, lat, x, y;
  std::vector<char> written;
  std::vector<std::string> lines;

  void Start(const projlib::Projection& state) {
    projection = state;
    lon.clear();
    lat.clear();
    x.clear();
    y.clear();
    written.clear();
    lines.clear();
  }

  // The run again as one batch.
  void Check() {
    const int n = static_cast<int>(lon.size());
    if (n == 0) return;
    constexpr double kUntouched = 12345.0;
    std::vector<double> bx(lon.size(), kUntouched), by(lon.size(), kUntouched);
    std::unique_ptr<bool[]> refused(new bool[lon.size()]);
    Recorder batchMessages;
    const auto count = static_cast<std::size_t>(n);
    projection.Transform(lon, lat, bx, by, std::span(refused.get(), count), batchMessages);
    Require(projection.PreviousCode() == projection.Parameters().code,
            "the previous code must be the code after a batch");
    for (const std::string& line : batchMessages.lines) {
      Require(fuzz::KnownProjectionMessage(line), "an unknown projection message", line);
    }
    const bool exact = !projlib::vectormath::VectorPathActive();
    if (exact) Require(batchMessages.lines == lines, "the batch's messages differ");
    for (int i = 0; i < n; ++i) {
      if (refused[i]) {
        Require(bx[i] == kUntouched && by[i] == kUntouched, "a refused point was written");
      } else {
        Require(std::isfinite(bx[i]) && std::isfinite(by[i]), "a batch point is not finite");
      }
      if (!exact) continue;
      Require(refused[i] == !written[i], "the batch refuses another point");
      if (written[i]) {
        Require(SameBits({bx[i], by[i]}, {x[i], y[i]}), "the batch gives another point");
      }
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  projlib::Projection projection;
  fuzz::FillParameters(in, projection.Parameters());
  projlib::TransformOutput out;
  Recorder messages;
  Run run;
  run.Start(projection);
  for (int call = 0; call < 64 && in.remaining_bytes() > 0; ++call) {
    const int change = in.ConsumeIntegralInRange(0, 15);
    if (change <= 2) {
      run.Check();
    }
    switch (change) {
      case 0: projection.Reset(); break;  // a new database
      case 1:
        fuzz::FillParameters(in, projection.Parameters());
        projection.Reset();
        break;
      case 2: projection.Parameters().code = fuzz::Code(in); break;  // a change of code alone
      default: break;
    }
    if (change <= 2) run.Start(projection);
    projlib::TransformInput point;
    point.longitude = fuzz::Angle(in, 540.0);
    point.latitude = fuzz::Angle(in, 90.0);
    const projlib::TransformInput before = point;
    const projlib::TransformOutput outBefore = out;
    const std::size_t linesBefore = messages.lines.size();
    const bool written = projection.Transform(point, out, messages);
    Require(projection.PreviousCode() == projection.Parameters().code,
            "the previous code must be the code after a call");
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
    run.lon.push_back(point.longitude);
    run.lat.push_back(point.latitude);
    run.x.push_back(out.x);
    run.y.push_back(out.y);
    run.written.push_back(written ? 1 : 0);
    run.lines.insert(run.lines.end(), messages.lines.begin() + static_cast<std::ptrdiff_t>(linesBefore),
                     messages.lines.end());
    if (messages.lines.size() > 4096) messages.lines.clear();
  }
  run.Check();
  return 0;
}
