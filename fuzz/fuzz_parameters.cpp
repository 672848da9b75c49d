// The projection-parameter reader on arbitrary text: it ends with the file
// closed, either normally (a code in force, or the invalid-code report on
// row 25 with its key wait) or with one of its two failures ("Input past end
// of file", or an item that is not a number). The parameters it read then go
// through the projection for a few points.
#include <cstdint>
#include <string>
#include <vector>

#include "console/answers.h"
#include "driver/parameter_file.h"
#include "files/channels.h"
#include "fuzz/support/fuzz_support.h"
#include "fuzz/support/projection_input.h"
#include "projlib/codes.h"
#include "projlib/parameters.h"
#include "projlib/proj_definition.h"
#include "projlib/projection.h"
#include "tests/support/scripted_console.h"

namespace {

using namespace quintaro;
using fuzz::Require;

class Sink : public projlib::Messages {
 public:
  void Line(std::string_view text) override {
    Require(fuzz::KnownProjectionMessage(text), "an unknown projection message", text);
  }
};

constexpr int kChannel = 5;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = fuzz::ScratchDir() + "/PARAMS.TXT";
  fuzz::WriteWholeFile(path, std::string_view(reinterpret_cast<const char*>(data), size));

  files::Channels channels;
  channels.OpenForReading(kChannel, path);
  testsupport::ScriptedConsole console({""}, false);  // one key for the invalid-code report
  projlib::ProjectionParameters p;
  p.param[9] = 42.0;  // kept unless code 7 reads it
  bool finished = false;
  try {
    driver::ReadProjectionParameters(channels, kChannel, p, console);
    finished = true;
  } catch (const files::FileFailure& failure) {
    Require(failure.code == files::kInputPastEndOfFile, "a parameter file failed with a code",
            files::FailureText(failure.code));
  } catch (const projlib::ParameterFileFailure& failure) {
    Require(!failure.item.empty() && !failure.text.empty(),
            "a parameter failure names no item or no text");
  } catch (const console::InputEnded&) {
    Require(false, "the invalid-code report waited for more than one key");
  }
  Require(!channels.IsOpen(kChannel), "the parameter file is still open");
  if (!finished) return 0;

  const std::string& row25 = console.Screen().RowText(25);
  const bool validCode = projlib::KnownCode(p.code);
  Require(validCode == (row25.find("INVALID PROJECTION") == std::string::npos),
          "the invalid-code report and the code disagree", row25);
  Require(validCode == (console.LinesLeft() == 1), "a key wait without an invalid code");
  if (p.code != 7) Require(p.param[9] == 42.0, "slot 9 changed without code 7");

  // Its coordinate system: a definition, or the reason there is none.
  const projlib::CrsDefinition crs = projlib::ProjDefinition(p);
  Require(crs.ok ? crs.proj.rfind("+proj=", 0) == 0 && crs.reason.empty()
                 : crs.proj.empty() && !crs.reason.empty(),
          "a coordinate system with no definition, or a refusal with no reason", crs.proj);

  // The set it read, through the projection.
  FuzzedDataProvider in(data, size);
  projlib::Projection projection(p);
  projlib::TransformOutput out;
  Sink sink;
  for (int i = 0; i < 8; ++i) {
    projlib::TransformInput point{fuzz::Angle(in, 180.0), fuzz::Angle(in, 90.0)};
    projection.Transform(point, out, sink);
  }
  return 0;
}
