// The map extent of a database: its stored corners in metres (a geodetic
// corner through the projection), the edges around them, and the corner
// lines that the operator sees.
#pragma once

#include <string>
#include <vector>

#include "console/console.h"
#include "driver/run_state.h"
#include "export/map_output.h"

namespace quintaro::driver {

// Corners in metres and the extent, from the stored corners; a geodetic
// corner goes through the projection. A corner that is refused, or that
// comes out as no finite point, is left out of the extent. Returns the
// number of corners in the extent (0 to 4); with none, the edges keep their
// seeds.
int ComputeMapExtent(RunState& run);

// The four corner lines at the cursor (a copy of each kept in `kept` when
// given).
void ShowCorners(console::Console& console, const exporter::MapCorners& corners,
                 std::vector<std::string>* kept = nullptr);

// The two lines at the cursor after the corner lines when not one corner of
// a geodetic database could be projected: the parameters are asked for
// again.
void ShowNoCornerProjected(console::Console& console);

}  // namespace quintaro::driver
