/*
 * Passes the pairs to the proj program through a temporary file and reads its answers from a pipe.
 */
#include "tests/support/proj_program.h"

#include <cstdio>
#include <sstream>

#include "tests/support/temp_dir.h"

namespace quintaro::testsupport {

std::vector<XY> ProjProgram(const std::string& definition, const std::vector<XY>& lonLat) {
  TempDir dir;
  std::ostringstream input;
  // 17 significant digits carry a double through text unchanged.
  input.precision(17);
  for (const XY& p : lonLat) input << p.x << ' ' << p.y << '\n';
  WriteFileBytes(dir / "in", input.str());
  // The definition stays unquoted so that the shell splits it into separate arguments.
  const std::string command =
      "proj -f %.6f " + definition + " < '" + (dir / "in") + "' 2>/dev/null";
  std::vector<XY> out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  XY p;
  while (std::fscanf(pipe, "%lf %lf", &p.x, &p.y) == 2) out.push_back(p);
  pclose(pipe);
  return out;
}

}  // namespace quintaro::testsupport
