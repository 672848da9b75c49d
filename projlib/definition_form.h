// The pieces of a PROJ definition, and of the name of a coordinate system,
// that the families' definition and naming forms share
// (projlib/proj_definition.cpp).
#pragma once

#include <string>

#include "projlib/projlib.h"

namespace quintaro::projlib {

// The shortest decimal text that reads back as `value`; a negative zero is
// written as 0.
std::string Number(double value);

// An angle as a name shows it: "105.5 W", "39 N"; a zero has no
// hemisphere.
std::string Longitude(double degrees);
std::string Latitude(double degrees);

// The naming form of the families whose one parameter is the central
// meridian (slot 3): ", central meridian 105.5 W".
std::string CentralMeridianNaming(ParameterSlots param);

// " +name=degrees".
std::string Degrees(const char* name, double degrees);

// The ellipsoid of `s` in metres (the axes times kOutputScale, as the
// projected points): " +R=..." for a sphere, else " +a=... +b=...".
std::string Ellipsoid(const ProjectionSetup& s, bool sphere);

}  // namespace quintaro::projlib
