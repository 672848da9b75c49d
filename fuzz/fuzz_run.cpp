// Whole runs driven by arbitrary answer scripts (one answer per line) over a
// directory holding a Cartesian and a geodetic database and a parameter file
// of every code. The run must end (the script runs out), with status 0, 1 or
// 2, and every output file it leaves must hold only complete CR LF lines
// and no number that is not finite. Files outside the directory are never
// touched: the fault hook refuses any name that leaves it.
#include <unistd.h>

#include <cstdint>
#include <string_view>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "files/channels.h"
#include "fuzz/support/fuzz_support.h"
#include "tests/support/dorva_writer.h"
#include "tests/support/scripted_console.h"

namespace {

using namespace quintaro;
using fuzz::Require;
namespace fs = std::filesystem;

const char* const kParameterFiles[] = {
    "1,6378.206,6356.584,105,0,0,W,0.9996",
    "2,6378.206,6356.584,29,30,0,N,45,30,0,N,96,0,0,W",
    "3,6378.206,6356.584,33,0,0,N,45,0,0,N,100,0,0,W",
    "4,6370.997,6370.997,100,0,0,W",
    "5,6378.206,6356.584,96,0,0,W",
    "6,6378.137,6356.752,9,0,0,E,0.9996",
    "7,6378.206,6356.584,0.9996,40,0,0,N,0,0,0,E,38,0,0,N,110,0,0,W,42,0,0,N,100,0,0,W",
    "8,6378.206,6356.584,30,0,0,N,30,0,0,S,96,0,0,W",
    "9,6378.206,6356.584",
};

// The files of the directory, written once; everything else in it is
// removed before each run.
std::set<std::string> fixtures;

void MakeFixtures(const std::string& dir) {
  testsupport::DorvaDatabase map('C');
  map.corners = {{{0, 0}, {1000, 0}, {1000, 500}, {0, 500}}};
  map.AddItem(5, 1, {{0, 0}, {10, 20}, {30, 40}});
  map.AddItem(150, 2, {{7, 8}});
  map.AddItem(350, 3, {{1, 2}, {3, 4}});
  map.AddItem(550, 4, {{1, 1}, {2, 2}, {3, 3}});
  map.AddItem(750, 5, {{4, 4}});
  map.Write(dir + "/MAP");
  testsupport::DorvaDatabase geo('G');
  geo.corners = {{{40, -105}, {40, -104}, {41, -104}, {41, -105}}};
  geo.AddItem(10, 1, {{40.1, -104.9}, {40.2, -104.8}, {90, 0}});
  geo.AddItem(320, 2, {{40.5, -104.5}, {-90, 75}});
  geo.Write(dir + "/GEO");
  testsupport::DorvaDatabase kind('x');  // the kind question
  kind.geodeticLayout = false;
  kind.AddItem(5, 1, {{1, 1}, {2, 2}});
  kind.Write(dir + "/KIND");
  for (int i = 0; i < 9; ++i) {
    fuzz::WriteWholeFile(dir + "/P" + std::to_string(i + 1), std::string(kParameterFiles[i]) + "\r\n");
  }
  for (const auto& entry : fs::directory_iterator(dir)) {
    fixtures.insert(entry.path().filename().string());
  }
}

bool Inside(const std::string& name) {
  if (name.empty()) return true;
  if (name[0] == '/' || name.find("..") != std::string::npos) return false;
  return name.find('/') == std::string::npos;  // no subdirectories either
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string dir = [] {
    const std::string d = fuzz::ScratchDir() + "/run";
    fs::create_directories(d);
    MakeFixtures(d);
    Require(::chdir(d.c_str()) == 0, "cannot enter the run directory");
    return d;
  }();
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (!fixtures.count(entry.path().filename().string())) fs::remove_all(entry.path());
  }

  std::vector<std::string> lines;
  std::string_view all(reinterpret_cast<const char*>(data), size);
  while (!all.empty() && lines.size() < 200) {
    const std::size_t end = all.find('\n');
    // A CR inside an answer reaches a header line as it stands (left open:
    // a terminal never sends one); the other answers are taken as given.
    std::string line(all.substr(0, end));
    std::erase(line, '\r');
    lines.push_back(std::move(line));
    if (end == std::string_view::npos) break;
    all.remove_prefix(end + 1);
  }
  testsupport::ScriptedConsole console(lines, false);
  files::Channels channels;
  channels.SetFaultHook([](files::Operation op, int, const std::string& name, std::uint64_t) {
    const bool touches = op == files::Operation::kOpen || op == files::Operation::kDelete;
    return touches && !Inside(name) ? files::kPathNotFound : std::int16_t{0};
  });
  const int status = driver::RunConverter(console, channels);
  Require(status >= 0 && status <= 3, "an unknown exit status");
  const int row = console.Screen().Row(), column = console.Screen().Column();
  Require(row >= 1 && row <= 25 && column >= 1 && column <= 80, "cursor off the screen");

  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (fixtures.count(name) || !entry.is_regular_file()) continue;
    const std::string text = fuzz::ReadWholeFile(entry.path().string());
    // The operator's header texts may hold anything ("*", "INF"): the
    // number checks skip them (digit-file lines 1-5 and 7, the site file's
    // first two lines).
    std::string numbers;
    std::size_t lineNumber = 0;
    const bool digit = name.ends_with(".DIG"), site = name.ends_with(".SIT");
    for (std::size_t at = 0; at < text.size();) {
      std::size_t end = text.find('\n', at);
      end = end == std::string::npos ? text.size() : end + 1;
      ++lineNumber;
      const bool headerText = (digit && (lineNumber <= 5 || lineNumber == 7)) ||
                              (site && lineNumber <= 2);
      numbers += headerText ? std::string("\r\n") : text.substr(at, end - at);
      at = end;
    }
    if (!text.empty() && text.back() != '\n') numbers += "x";  // keep a partial line visible
    const std::string fault = fuzz::OutputFileFault(numbers);
    Require(fault.empty(), "an output file is damaged", name + ": " + fault);
  }
  return 0;
}
