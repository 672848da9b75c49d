// The PROJ definition of a parameter set: the checks of its slots, then the
// definition form of its code's family (projlib/codes.h), and the pieces
// that the families' forms share (projlib/definition_form.h).
//
// Every form keeps the origins of the formulas: lat_0=0 where PROJ has a
// latitude of origin and the formulas count y from the equator. Equal axes
// are a sphere (+R), as are the axes that the transverse Mercator set-up
// treats as one (an eccentricity below 1e-7): its forward step then takes
// the spherical formulas.
#include "projlib/proj_definition.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "projlib/codes.h"
#include "projlib/definition_form.h"
#include "projlib/projection.h"

namespace quintaro::projlib {
namespace {

constexpr double kRightAngleDegrees = 90.0;

constexpr const char* kAxesNotPositive =
    "THE AXES MUST BE LONGER THAN ZERO";
constexpr const char* kMinorAxisLonger =
    "THE SEMI-MINOR AXIS IS LONGER THAN THE SEMI-MAJOR AXIS";
constexpr const char* kScaleNotPositive =
    "THE SCALE FACTOR MUST BE LARGER THAN ZERO";
constexpr const char* kLatitudeBeyondPole = "A LATITUDE LIES BEYOND A POLE";
constexpr const char* kNotANumber = "A PARAMETER IS NOT A FINITE NUMBER";
constexpr const char* kNoFiniteConstants =
    "THE PARAMETERS GIVE NO FINITE PROJECTION CONSTANTS";

// The set-up's console lines, joined into one reason: each without its
// leading and trailing blanks, one blank between them.
class CollectedLines : public Messages {
 public:
  void Line(std::string_view text) override {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (!joined_.empty()) joined_ += ' ';
    joined_ += text;
  }
  const std::string& joined() const { return joined_; }

 private:
  std::string joined_;
};

// What the set-ups take as read but no coordinate system has: axes that
// are not positive or whose semi-minor axis is the longer, a scale factor
// that is not positive, latitudes beyond the poles. An empty text when the
// parameters pass, and for an unknown code (the set-up reports it).
const char* RefusedParameters(const ProjectionParameters& p) {
  const ProjectionCode* entry = FindCode(p.code);
  if (entry == nullptr) return "";
  const std::span<const ParameterItem> items = entry->family->items;
  const int last = kFirstFamilySlot - 1 + static_cast<int>(items.size());
  for (int i = 1; i <= last; ++i) {
    if (!std::isfinite(p.param[i])) return kNotANumber;
  }
  const double a = p.param[1];
  const double b = p.param[2];
  if (!(a > 0.0) || !(b > 0.0)) return kAxesNotPositive;
  if (b > a) return kMinorAxisLonger;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].form == ItemForm::kScaleFactor &&
        !(p.param[kFirstFamilySlot + i] > 0.0)) {
      return kScaleNotPositive;
    }
  }
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].form == ItemForm::kLatitude &&
        std::fabs(p.param[kFirstFamilySlot + i]) > kRightAngleDegrees) {
      return kLatitudeBeyondPole;
    }
  }
  return "";
}

}  // namespace

std::string Number(double value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value + 0.0);
  return std::string(text, result.ptr);
}

namespace {

std::string Angle(double degrees, char positive, char negative) {
  if (degrees == 0) return "0";
  return Number(std::fabs(degrees)) + " " + (degrees > 0 ? positive : negative);
}

}  // namespace

std::string Longitude(double degrees) { return Angle(degrees, 'E', 'W'); }
std::string Latitude(double degrees) { return Angle(degrees, 'N', 'S'); }

std::string CentralMeridianNaming(ParameterSlots param) {
  return ", central meridian " + Longitude(param[3]);
}

std::string Degrees(const char* name, double degrees) {
  return std::string(" +") + name + "=" + Number(degrees);
}

std::string Ellipsoid(const ProjectionSetup& s, bool sphere) {
  if (sphere) return " +R=" + Number(s.a * kOutputScale);
  return " +a=" + Number(s.a * kOutputScale) +
         " +b=" + Number(s.b * kOutputScale);
}

CrsDefinition ProjDefinition(const ProjectionParameters& p) {
  CrsDefinition d;
  if (const std::string refused = RefusedParameters(p); !refused.empty()) {
    d.reason = refused;
    return d;
  }
  Projection projection(p);
  CollectedLines lines;
  if (!projection.SetUp(lines)) {
    d.reason = lines.joined().empty() ? kNoFiniteConstants : lines.joined();
    return d;
  }
  // The set-up knows the code: the table has its entry.
  const ProjectionFamily& family = *FindCode(p.code)->family;
  std::string text;
  if (const char* none =
          family.definition(family.projName, projection.Setup(), ParameterSlots(p.param), text)) {
    d.reason = none;
    return d;
  }
  d.ok = true;
  d.proj = text + " +units=m +no_defs";
  return d;
}

}  // namespace quintaro::projlib
