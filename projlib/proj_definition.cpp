// The PROJ definition of a parameter set: the checks of its slots, then the
// form of its code, both named in the table of codes (projlib/codes.h).
//
// Codes 1 and 6 are tmerc, 2 aea, 3 lcc, 4 merc, 5 poly, 8 eqdc, each with
// lat_0=0 where PROJ has a latitude of origin: the formulas count y from the
// equator. Equal axes are a sphere (+R), as are the axes that the transverse
// Mercator set-up treats as one (an eccentricity below 1e-7): its forward
// step then takes the spherical formulas.
//
// Code 7 is omerc in its azimuth form. The rectified coordinates of the
// forward step count u from the natural origin, where the central line
// crosses the equator of the aposphere; PROJ's two-point form moves that
// origin to the centre (lat_0) and no option of that form undoes it. The
// azimuth form with +no_uoff keeps the natural origin, and builds the same
// constants A, B and E from lat_0 and k_0 as the set-up; it takes
//   gamma0 = asin(sin(alpha) / D),
//   lambda0 = lonc - asin(((F - 1/F) / 2) tan(gamma0)) / B,
// and turns (u, v) by alpha (no +gamma: the turn is alpha). So alpha is the
// set-up's azimuth, and lonc is the longitude that gives back its lambda0:
//   lonc = lambda0 + asin(((F - 1/F) / 2) tan(gamma0)) / B,
// with D and F those of the set-up's steps 7 and 8. Both arc sines need an
// argument within [-1, 1]; outside it the central line does not reach the
// latitude of origin, and there is no azimuth form.
#include "projlib/proj_definition.h"

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "projlib/codes.h"
#include "projlib/constants.h"
#include "projlib/support.h"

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
constexpr const char* kCentralLineMissesOrigin =
    "THE CENTRAL LINE DOES NOT REACH THE LATITUDE OF ORIGIN";

// The shortest decimal text that reads back as `value`; a negative zero is
// written as 0.
std::string Number(double value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value + 0.0);
  return std::string(text, result.ptr);
}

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
  const ParameterSlots& slots = entry->slots;
  for (int i = 1; i <= slots.last; ++i) {
    if (!std::isfinite(p.param[i])) return kNotANumber;
  }
  const double a = p.param[1];
  const double b = p.param[2];
  if (!(a > 0.0) || !(b > 0.0)) return kAxesNotPositive;
  if (b > a) return kMinorAxisLonger;
  if (slots.scale != 0 && !(p.param[slots.scale] > 0.0)) return kScaleNotPositive;
  for (int slot : slots.latitudes) {
    if (slot != 0 && std::fabs(p.param[slot]) > kRightAngleDegrees) {
      return kLatitudeBeyondPole;
    }
  }
  return "";
}

// The ellipsoid in metres (the axes times kOutputScale, as the projected
// points): +R for a sphere, else +a and +b.
std::string Ellipsoid(const ProjectionSetup& s, bool sphere) {
  if (sphere) return " +R=" + Number(s.a * kOutputScale);
  return " +a=" + Number(s.a * kOutputScale) +
         " +b=" + Number(s.b * kOutputScale);
}

std::string Degrees(const char* name, double degrees) {
  return std::string(" +") + name + "=" + Number(degrees);
}

}  // namespace

// Codes 1 and 6; the sphere is the one the set-up takes.
const char* TransverseMercatorDefinition(const char* name, const ProjectionSetup& s,
                                         const double param[10], std::string& text) {
  text = std::string("+proj=") + name + " +lat_0=0" + Degrees("lon_0", param[3]) +
         " +k_0=" + Number(param[4]) + Ellipsoid(s, s.sphere);
  return nullptr;
}

// Codes 2, 3 and 8.
const char* ConicDefinition(const char* name, const ProjectionSetup& s,
                            const double param[10], std::string& text) {
  text = std::string("+proj=") + name + Degrees("lat_1", param[3]) +
         Degrees("lat_2", param[4]) + " +lat_0=0" + Degrees("lon_0", param[5]) +
         Ellipsoid(s, s.a == s.b);
  return nullptr;
}

const char* MercatorDefinition(const char* name, const ProjectionSetup& s,
                               const double param[10], std::string& text) {
  text = std::string("+proj=") + name + Degrees("lon_0", param[3]) +
         Ellipsoid(s, s.a == s.b);
  return nullptr;
}

const char* PolyconicDefinition(const char* name, const ProjectionSetup& s,
                                const double param[10], std::string& text) {
  text = std::string("+proj=") + name + " +lat_0=0" + Degrees("lon_0", param[3]) +
         Ellipsoid(s, s.a == s.b);
  return nullptr;
}

// The azimuth form of code 7 (see the top of the file), none when the
// central line does not reach the latitude of origin.
const char* ObliqueMercatorDefinition(const char* name, const ProjectionSetup& s,
                                      const double param[10], std::string& text) {
  // The set-up's D and F (its steps 3, 7 and 8).
  const double s0 = std::sin(s.phi0);
  const double c0 = std::cos(s.phi0);
  const double w = 1.0 - s.es * s0 * s0;
  const double D = s.B * std::sqrt(1.0 - s.es) / (std::sqrt(w) * c0);
  const double root = std::sqrt(MaxOf(D * D - 1.0, 0.0));
  const double F = (s.phi0 > 0.0 ? root : s.phi0 < 0.0 ? -root : 0.0) + D;
  const double gamma0 = std::atan2(s.sinGamma0, s.cosGamma0);
  const double sinAlphaOverD = std::fabs(D * s.sinGamma0);
  const double shift = (F - 1.0 / F) / 2.0 * std::tan(gamma0);
  if (!(sinAlphaOverD <= 1.0) || !(std::fabs(shift) <= 1.0)) {
    return kCentralLineMissesOrigin;
  }
  const double lonc = AdjustLongitude(s.lambda0 + std::asin(shift) / s.B);
  const double alpha = std::atan2(s.sinAlpha, s.cosAlpha);
  text = std::string("+proj=") + name + " +no_uoff" + Degrees("lat_0", param[4]) +
         Degrees("lonc", lonc / kD2R) + Degrees("alpha", alpha / kD2R) +
         " +k_0=" + Number(s.k0) + Ellipsoid(s, s.a == s.b);
  return nullptr;
}

CrsDefinition ProjDefinition(const ProjectionParameters& p) {
  CrsDefinition d;
  if (const std::string refused = RefusedParameters(p); !refused.empty()) {
    d.reason = refused;
    return d;
  }
  ProjectionSetup s;
  CollectedLines lines;
  if (!SetUpProjection(p.code, p.param, s, lines)) {
    d.reason = lines.joined().empty() ? kNoFiniteConstants : lines.joined();
    return d;
  }
  // The set-up knows the code: the table has its entry.
  const ProjectionCode& entry = *FindCode(p.code);
  std::string text;
  if (const char* none = entry.definition(entry.projName, s, p.param, text)) {
    d.reason = none;
    return d;
  }
  d.ok = true;
  d.proj = text + " +units=m +no_defs";
  return d;
}

}  // namespace quintaro::projlib
