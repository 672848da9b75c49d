// proj_baseline NAME.LSF PROJ-DEFINITION
//
// Reads every point record of a geodetic coordinate file (records 6 onward:
// latitude, longitude as 8-byte MBF reals), then projects all of them with
// PROJ's proj_trans_generic and prints the points per second of that
// projection alone, for comparison with a whole conversion of the database.
#include <proj.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "mapdb/records.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: proj_baseline NAME.LSF PROJ-DEFINITION\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  constexpr std::size_t kRecord = 16;
  constexpr std::size_t kFirstPointRecord = 6;  // after the title and corners
  std::vector<double> x, y;
  for (std::size_t off = (kFirstPointRecord - 1) * kRecord;
       off + kRecord <= bytes.size(); off += kRecord) {
    const double lat = quintaro::mapdb::MbfDouble(&bytes[off]);
    const double lon = quintaro::mapdb::MbfDouble(&bytes[off + 8]);
    x.push_back(proj_torad(lon));
    y.push_back(proj_torad(lat));
  }
  PJ_CONTEXT* ctx = proj_context_create();
  PJ* pj = proj_create(ctx, argv[2]);
  if (pj == nullptr) {
    std::fprintf(stderr, "PROJ refused: %s\n", argv[2]);
    return 1;
  }
  const auto start = std::chrono::steady_clock::now();
  proj_trans_generic(pj, PJ_FWD, x.data(), sizeof(double), x.size(), y.data(),
                     sizeof(double), y.size(), nullptr, 0, 0, nullptr, 0, 0);
  const std::chrono::duration<double> took =
      std::chrono::steady_clock::now() - start;
  double check = 0;
  for (std::size_t i = 0; i < x.size(); ++i) check += x[i] + y[i];
  std::printf("points %zu seconds %.6f points_per_second %.0f checksum %.3f\n",
              x.size(), took.count(), x.size() / took.count(), check);
  proj_destroy(pj);
  proj_context_destroy(ctx);
  return 0;
}
