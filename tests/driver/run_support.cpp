/*
 * Gives the driver tests the names in a run's directory and a small two-item map to convert.
 */
#include "tests/driver/run_support.h"

#include <algorithm>
#include <filesystem>

namespace quintaro::drivertest {

std::vector<std::string> DriverRun::Entries() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
    names.push_back(entry.path().filename().string());
  }
  // The iterator's order is unspecified, so the names are sorted to be compared with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

testsupport::DorvaDatabase SmallCartesianMap() {
  testsupport::DorvaDatabase db{'C'};
  db.title = "ROADS";
  db.corners = {{{100, 200}, {300.5, 200}, {300.5, 400}, {100, 400}}};
  db.AddItem(5, 12, {{110, 210}, {120, 230}});
  db.AddItem(150, 3, {{150, 250}});
  return db;
}

}  // namespace quintaro::drivertest
