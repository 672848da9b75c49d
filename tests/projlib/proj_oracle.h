// PROJ as an independent oracle for the projection tests: forward projection
// of one point with a PROJ pipeline string ("+proj=tmerc +a=... +b=...").
#pragma once

#include <proj.h>

#include <cmath>
#include <stdexcept>
#include <string>

namespace quintaro::testing {

class ProjOracle {
 public:
  explicit ProjOracle(const std::string& definition)
      : ctx_(proj_context_create()),
        pj_(proj_create(ctx_, definition.c_str())) {
    if (pj_ == nullptr) {
      proj_context_destroy(ctx_);
      throw std::runtime_error("PROJ refused: " + definition);
    }
  }
  ~ProjOracle() {
    proj_destroy(pj_);
    proj_context_destroy(ctx_);
  }
  ProjOracle(const ProjOracle&) = delete;
  ProjOracle& operator=(const ProjOracle&) = delete;

  // Longitude and latitude in degrees; x and y in the unit of the axes.
  // Returns false when PROJ cannot project the point.
  bool Forward(double lonDeg, double latDeg, double& x, double& y) const {
    PJ_COORD c = proj_coord(proj_torad(lonDeg), proj_torad(latDeg), 0, 0);
    PJ_COORD r = proj_trans(pj_, PJ_FWD, c);
    x = r.xy.x;
    y = r.xy.y;
    return std::isfinite(x) && std::isfinite(y) && x != HUGE_VAL;
  }

 private:
  PJ_CONTEXT* ctx_;
  PJ* pj_;
};

}  // namespace quintaro::testing
