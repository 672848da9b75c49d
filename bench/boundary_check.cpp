// boundary_check NAME.LSF CODE P1 ... P9 PLAIN VECTOR
//
// Compares two conversions of one geodetic database of line items (as
// make_dorva --geodetic-lines writes them: every point record in order, one
// item after the other, none refused): PLAIN.DIG and PLAIN.ATT from a
// program built without the vector path, VECTOR.DIG and VECTOR.ATT from one
// with it. Every line that differs must differ only in coordinates whose
// unrounded value (projected here point by point, on the plain path, in
// metres) lies within kBoundaryBand of a rounding boundary of the printed
// cents, the two printed values being the cents either side of it. Prints
// the count of such lines; exits 1 when a line differs in any other way.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "export/item_loop.h"
#include "mapdb/output_points.h"
#include "mapdb/records.h"
#include "projlib/projection.h"

namespace {

using namespace quintaro;

constexpr double kBoundaryBand = 1e-6;  // metres
constexpr double kCent = 0.01;
constexpr std::size_t kRecord = 16;
constexpr std::size_t kFirstPointRecord = 6;  // after the title and corners
constexpr int kDigitHeaderLines = 14;

class NoMessages : public projlib::Messages {
 public:
  void Line(std::string_view) override {}
};

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Numbers of a line, read from the first digit or sign on.
std::vector<double> Numbers(const std::string& line) {
  std::vector<double> values;
  std::istringstream in(line.substr(line.find_first_of("-0123456789")));
  for (double v; in >> v;) values.push_back(v);
  return values;
}

// True when printed values a and b, one cent apart, lie either side of the
// boundary that the unrounded value v is within the band of.
bool AtBoundary(double a, double b, double v) {
  if (std::fabs(std::fabs(a - b) - kCent) > 1e-7) return false;
  return std::fabs(v - (a + b) / 2) <= kBoundaryBand;
}

// Checks a pair of lines against the unrounded values of their numbers
// (nullptr where a number is no coordinate); false when they differ in any
// other way.
bool CheckPair(const std::string& plain, const std::string& vector,
               const std::vector<const double*>& unrounded) {
  const std::vector<double> p = Numbers(plain);
  const std::vector<double> v = Numbers(vector);
  if (p.size() != v.size() || p.size() < unrounded.size()) return false;
  for (std::size_t k = 0; k < p.size(); ++k) {
    if (p[k] == v[k]) continue;
    if (k >= unrounded.size() || unrounded[k] == nullptr) return false;
    if (!AtBoundary(p[k], v[k], *unrounded[k])) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 14) {
    std::fprintf(stderr, "usage: boundary_check NAME.LSF CODE P1 ... P9 PLAIN VECTOR\n");
    return 2;
  }
  projlib::Projection projection;
  projection.Parameters().code = static_cast<std::int16_t>(std::atoi(argv[2]));
  for (int i = 1; i <= 9; ++i) projection.Parameters().param[i] = std::atof(argv[2 + i]);
  const std::string plain = argv[12];
  const std::string vector = argv[13];

  // Every point, projected point by point: metres, as the converter scales them.
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  std::vector<double> X, Y;
  NoMessages messages;
  for (std::size_t off = (kFirstPointRecord - 1) * kRecord; off + kRecord <= bytes.size();
       off += kRecord) {
    projlib::TransformOutput out;
    if (!projection.Transform({mapdb::MbfDouble(&bytes[off + 8]), mapdb::MbfDouble(&bytes[off])},
                              out, messages)) {
      std::fprintf(stderr, "a point was refused: not a database of this kind\n");
      return 2;
    }
    X.push_back(out.x * projlib::kOutputScale);
    Y.push_back(out.y * projlib::kOutputScale);
  }

  const std::vector<std::string> plainDig = Lines(plain + ".DIG");
  const std::vector<std::string> vectorDig = Lines(vector + ".DIG");
  const std::vector<std::string> plainAtt = Lines(plain + ".ATT");
  const std::vector<std::string> vectorAtt = Lines(vector + ".ATT");
  if (plainDig.size() != vectorDig.size() || plainAtt.size() != vectorAtt.size()) {
    std::fprintf(stderr, "the two conversions differ in their number of lines\n");
    return 1;
  }
  long differing = 0;
  long unexplained = 0;
  auto check = [&](const std::string& a, const std::string& b,
                   const std::vector<const double*>& unrounded) {
    if (a == b) return;
    ++differing;
    if (!CheckPair(a, b, unrounded)) {
      ++unexplained;
      std::fprintf(stderr, "differs beyond a rounding boundary:\n  %s\n  %s\n", a.c_str(),
                   b.c_str());
    }
  };
  // The digit file: headers alike, then "A  n" and n point lines (northing,
  // easting) per item. The attribute file: one label per item, at its label
  // point (easting, northing), from the unrounded points.
  std::size_t point = 0;
  std::size_t item = 0;
  mapdb::PointBuffer buffer;
  for (int i = 0; i < kDigitHeaderLines && i < static_cast<int>(plainDig.size()); ++i) {
    check(plainDig[i], vectorDig[i], {});
  }
  for (std::size_t i = kDigitHeaderLines; i < plainDig.size();) {
    check(plainDig[i], vectorDig[i], {});  // the record header
    const int count = std::atoi(plainDig[i].c_str() + 1);
    ++i;
    if (count < 1 || count > mapdb::kPointBufferSize || point + count > X.size() ||
        i + count > plainDig.size()) {
      std::fprintf(stderr, "the digit file does not follow the database\n");
      return 1;
    }
    for (int j = 1; j <= count; ++j, ++i, ++point) {
      check(plainDig[i], vectorDig[i], {&Y[point], &X[point]});
      buffer.X[j] = X[point];
      buffer.Y[j] = Y[point];
    }
    if (const auto label = mapdb::ChooseLabelPoint(static_cast<std::int16_t>(count), buffer);
        label && item < plainAtt.size()) {
      check(plainAtt[item], vectorAtt[item], {&label->x, &label->y});
      ++item;
    }
  }
  std::printf("lines_at_boundary %ld unexplained %ld\n", differing, unexplained);
  return unexplained == 0 ? 0 : 1;
}
