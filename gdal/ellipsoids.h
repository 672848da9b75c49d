// The ellipsoids a parameter file's axes are named after when they match
// one: its semi-major and semi-minor axes in metres.
#pragma once

namespace quintaro::gdal {

struct KnownEllipsoid {
  const char* name;
  double a;  // semi-major axis, metres
  double b;  // semi-minor axis, metres
};

// Axes match an ellipsoid when each lies within this of the ellipsoid's.
constexpr double kEllipsoidAxisTolerance = 1e-3;  // metres

// The known ellipsoid nearest to the axes (in metres) within
// kEllipsoidAxisTolerance on both, nullptr for none. GRS 1980 and WGS 84
// differ by 0.1 mm in b: the nearer one is taken.
const KnownEllipsoid* MatchEllipsoid(double a, double b);

}  // namespace quintaro::gdal
