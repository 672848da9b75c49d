// The point line of the digit file, " #########.## #########.##" (northing,
// easting), built the way the record writer builds it (FormatCoordinateLines,
// on the path this processor takes), against snprintf of the same two
// numbers with "%12.2f". The figure of interest is the ratio.
//
// Before timing, every sampled pair is checked: the program's line must be
// the one the rules give (the shortest decimal form rounded to 2 decimals,
// halves away from zero, computed here independently from to_chars), and it
// must equal snprintf's line wherever the two roundings agree, which is
// everywhere except on values whose shortest form ends in a 5 at the third
// decimal (snprintf rounds the binary value, which lies on either side of
// that half, or exactly on it and then goes to the even neighbour).
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "format/coordinate_lines.h"
#include "format/fast.h"
#include "format/template.h"

namespace {

using quintaro::format::Overflow;

constexpr int kPairs = 4096;
constexpr int kWidth = 12;  // #########.##
constexpr std::size_t kLineRoom = quintaro::format::kCoordinateLineRoom;

struct Pair {
  double first;   // northing
  double second;  // easting
};

// Projected map coordinates in metres (full binary fractions, as projection
// and scaling leave them), plus values with few decimals, as a Cartesian
// database gives them, among them halves at the third decimal.
std::vector<Pair> Sample() {
  std::mt19937_64 rng(20240611);
  std::uniform_real_distribution<double> northing(3.9e6, 4.6e6);
  std::uniform_real_distribution<double> easting(-6.0e5, 6.0e5);
  std::uniform_int_distribution<int> thousandths(-99999999, 99999999);
  std::vector<Pair> pairs(kPairs);
  for (int i = 0; i < kPairs; ++i) {
    if (i % 8 == 7) {
      pairs[i] = {thousandths(rng) / 1000.0, thousandths(rng) / 8.0};
    } else {
      pairs[i] = {northing(rng), easting(rng)};
    }
  }
  return pairs;
}

// The program's point lines, as the record writer writes them: all the
// pairs at once through FormatCoordinateLines, into `out`, which has room
// for them; returns the end.
struct Columns {
  std::vector<double> first, second;
};
Columns Split(const std::vector<Pair>& pairs) {
  Columns c;
  for (const Pair& p : pairs) {
    c.first.push_back(p.first);
    c.second.push_back(p.second);
  }
  return c;
}
char* ProgramLines(char* out, const char* limit, const Columns& c) {
  quintaro::format::FormatCoordinateLines(out, limit, c.first.data(), c.second.data(),
                                          static_cast<int>(c.first.size()), "\r\n");
  return out;
}

int SnprintfLine(char* out, std::size_t room, const Pair& p) {
  return std::snprintf(out, room, " %12.2f %12.2f", p.first, p.second);
}

// The rules, from the decimal text: the shortest form in fixed notation,
// rounded to 2 decimals, halves away from zero, right-aligned in 12 columns.
std::string RuleField(double v, bool* tie) {
  char text[400];
  const auto r = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed);
  std::string s(text, r.ptr);
  const bool negative = v < 0;  // "-0.00" for a small negative value, as the rules write it
  if (!s.empty() && s[0] == '-') s.erase(0, 1);
  std::size_t point = s.find('.');
  if (point == std::string::npos) {
    point = s.size();
    s += '.';
  }
  std::string decimals = s.substr(point + 1);
  std::string digits = s.substr(0, point);
  *tie = decimals.size() == 3 && decimals[2] == '5';
  const bool up = decimals.size() > 2 && decimals[2] >= '5';
  decimals.resize(2, '0');
  std::string all = digits + decimals;
  if (up) {
    std::size_t i = all.size();
    while (i > 0 && all[i - 1] == '9') all[--i] = '0';
    if (i == 0) {
      all.insert(all.begin(), '1');
    } else {
      ++all[i - 1];
    }
  }
  std::size_t first = 0;
  while (all.size() - first > 3 && all[first] == '0') ++first;
  std::string number;
  if (negative) number += '-';
  number.append(all, first, all.size() - first - 2);
  number += '.';
  number.append(all, all.size() - 2, 2);
  std::string field;
  if (number.size() < kWidth) field.append(kWidth - number.size(), ' ');
  field += number;
  return field;
}

std::string Failure(std::string_view what, std::string_view ours, std::string_view theirs) {
  std::string text(what);
  text += " differ: [";
  text += ours;
  text += "] [";
  text += theirs;
  text += ']';
  return text;
}

// Empty when every pair passes, otherwise what failed.
std::string CheckSample(const std::vector<Pair>& pairs) {
  std::vector<char> block(pairs.size() * kLineRoom);
  const Columns columns = Split(pairs);
  const char* const end = ProgramLines(block.data(), block.data() + block.size(), columns);
  std::string_view lines(block.data(), static_cast<std::size_t>(end - block.data()));
  char reference[kLineRoom];
  for (const Pair& p : pairs) {
    const std::size_t lineEnd = lines.find("\r\n");
    if (lineEnd == std::string_view::npos) return "a line is missing";
    const std::string_view ours = lines.substr(0, lineEnd);
    lines.remove_prefix(lineEnd + 2);
    bool tie1 = false, tie2 = false;
    std::string rules(1, ' ');
    rules += RuleField(p.first, &tie1);
    rules += ' ';
    rules += RuleField(p.second, &tie2);
    if (ours != rules) return Failure("rules", ours, rules);
    const int n = SnprintfLine(reference, sizeof reference, p);
    const std::string_view theirs(reference, static_cast<std::size_t>(n));
    if (!tie1 && !tie2 && ours != theirs) return Failure("snprintf", ours, theirs);
  }
  return lines.empty() ? std::string() : "a line too many";
}

void BM_PointLineProgram(benchmark::State& state) {
  const std::vector<Pair> pairs = Sample();
  if (const std::string failure = CheckSample(pairs); !failure.empty()) {
    state.SkipWithError(failure.c_str());
    return;
  }
  const Columns columns = Split(pairs);
  std::vector<char> block(kPairs * kLineRoom);
  for (auto _ : state) {
    char* p = ProgramLines(block.data(), block.data() + block.size(), columns);
    benchmark::DoNotOptimize(p);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kPairs);
}
BENCHMARK(BM_PointLineProgram);

void BM_PointLineSnprintf(benchmark::State& state) {
  const std::vector<Pair> pairs = Sample();
  std::vector<char> block(kPairs * 32 + kLineRoom);
  for (auto _ : state) {
    char* p = block.data();
    for (const Pair& pair : pairs) {
      p += SnprintfLine(p, kLineRoom, pair);
      *p++ = '\r';
      *p++ = '\n';
    }
    benchmark::DoNotOptimize(p);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kPairs);
}
BENCHMARK(BM_PointLineSnprintf);

// The general template formatter on the same line, for comparison: the
// console and header lines take this road.
void BM_PointLineTemplate(benchmark::State& state) {
  using quintaro::format::FieldValue;
  const std::vector<Pair> pairs = Sample();
  std::string out;
  out.reserve(64);
  for (auto _ : state) {
    std::size_t total = 0;
    for (const Pair& pair : pairs) {
      out.clear();
      const FieldValue values[] = {FieldValue::Real(pair.first), FieldValue::Real(pair.second)};
      quintaro::format::FormatTemplate(out, " #########.## #########.##", values,
                                        Overflow::kUnmarked);
      total += out.size();
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * kPairs);
}
BENCHMARK(BM_PointLineTemplate);

}  // namespace
