// PROJ's `proj` program (proj-bin) as an oracle for the tests that check
// whole files: (longitude, latitude) pairs in, plane pairs out.
#pragma once

#include <string>
#include <vector>

namespace quintaro::testsupport {

struct XY {
  double x = 0, y = 0;
};

// Projects the pairs with `proj -f %.6f DEFINITION`. A point proj cannot
// project ends the list there; an empty list when proj cannot be run.
std::vector<XY> ProjProgram(const std::string& definition, const std::vector<XY>& lonLat);

}  // namespace quintaro::testsupport
