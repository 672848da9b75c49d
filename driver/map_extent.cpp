// The map's corners in metres, its extent, and the corner lines on the
// screen.
#include "driver/map_extent.h"

#include <cmath>
#include <string>

#include "driver/console_report.h"
#include "driver/texts.h"
#include "format/template.h"
#include "mapdb/records.h"
#include "projlib/support.h"

namespace quintaro::driver {
namespace {

// The extent starts from these plain numbers, not from infinities.
constexpr double kExtentSeed = 1e+23;

}  // namespace

// Fills the edges and metre corners of run.corners that ShowCorners later prints. Each edge starts
// at the far side, so the first usable corner replaces all four: with x = 500000, westEdge drops
// from 1e+23 to 500000 and eastEdge rises from -1e+23 to 500000. Later corners can only widen the
// box.
int ComputeMapExtent(RunState& run) {
  exporter::MapCorners& c = run.corners;
  c.westEdge = kExtentSeed;
  c.eastEdge = -kExtentSeed;
  c.southEdge = kExtentSeed;
  c.northEdge = -kExtentSeed;
  // Null until a database has been begun in the report; the messages then have no list to be kept
  // in.
  DatabaseReport* report = run.report.Current();
  ConsoleMessages messages(run.console, report != nullptr ? &report->lines : nullptr);

  int inExtent = 0;
  for (int i = 1; i <= mapdb::kCorners; ++i) {
    double x = 0.0;
    double y = 0.0;
    bool projected = true;
    if (run.database->Kind() == mapdb::DatabaseKind::kGeodetic) {
      // A geodetic corner is stored latitude first, while the transform takes longitude first,
      // hence the swapped indices. The other kind is stored as x, then y.
      const projlib::TransformInput in{c.storedCorner[i][2], c.storedCorner[i][1]};
      projlib::TransformOutput out;
      projected = run.projection.Transform(in, out, messages);
      x = out.x * projlib::kOutputScale;
      y = out.y * projlib::kOutputScale;
    } else {
      x = c.storedCorner[i][1];
      y = c.storedCorner[i][2];
    }
    // A refused corner (its message is on the screen) or one that projects
    // to no finite point takes no part in the extent.
    projected = projected && std::isfinite(x) && std::isfinite(y);
    // The flag is written on both paths, because ShowCorners goes by it and not by the zeros
    // stored for a refused corner.
    c.cornerProjected[i] = projected;
    if (!projected) {
      c.cornerMeters[i][1] = 0.0;
      c.cornerMeters[i][2] = 0.0;
      continue;
    }
    c.cornerMeters[i][1] = x;
    c.cornerMeters[i][2] = y;
    c.westEdge = projlib::MinOf(c.westEdge, x);
    c.southEdge = projlib::MinOf(c.southEdge, y);
    c.eastEdge = projlib::MaxOf(c.eastEdge, x);
    c.northEdge = projlib::MaxOf(c.northEdge, y);
    ++inExtent;
  }
  return inExtent;
}

void ShowCorners(console::Console& console, const exporter::MapCorners& corners,
                 std::vector<std::string>* kept) {
  ConsoleMessages lines(console, kept);
  std::string line;
  for (int i = 1; i <= mapdb::kCorners; ++i) {
    if (!corners.cornerProjected[i]) {
      lines.Line(texts::kCornerNotProjected);
      continue;
    }
    const format::FieldValue values[] = {
        format::FieldValue::Real(corners.cornerMeters[i][1]),
        format::FieldValue::Real(corners.cornerMeters[i][2]),
    };
    // One string serves all corners, so the text of the corner before is dropped first.
    line.clear();
    format::FormatTemplate(line, texts::kCornerTemplate, values,
                           format::Overflow::kMarked);
    lines.Line(line);
  }
}

void ShowNoCornerProjected(console::Console& console) {
  console.WriteLine(texts::kNoCornerProjected);
  console.WriteLine(texts::kReturningForReentry);
}

}  // namespace quintaro::driver
