// quintaro: converts DORVA map databases into GRASS digit, attribute and
// site files.
#include <cstdio>
#include <span>
#include <string_view>

#include "app/check_command.h"
#include "app/crs_command.h"
#include "app/texts.h"
#include "console/backends.h"
#include "console/terminal.h"
#include "driver/convert_run.h"
#include "driver/driver.h"
#include "files/channels.h"

#ifndef QUINTARO_VERSION
#define QUINTARO_VERSION "unknown"
#endif

namespace {

// A wrong command line: the same status as input that ends too early, the
// usual one for a usage error.
constexpr int kExitUsage = 2;

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    const std::string_view arg = argv[1];
    const bool help = arg == "--help" || arg == "-h";
    if (argc == 2 && help) {
      // A help longer than the output's buffer is written past it: its
      // failure shows in the stream's error flag, not in the flush.
      std::fwrite(quintaro::app::kHelp.data(), 1, quintaro::app::kHelp.size(), stdout);
      return std::fflush(stdout) == 0 && std::ferror(stdout) == 0 ? 0 : 1;
    }
    if (arg == "--check") {
      return quintaro::app::CheckDatabases(argc - 2, argv + 2);
    }
    if (arg == "--convert") {
      return quintaro::driver::ConvertCommand(std::span<char* const>(argv + 2, argv + argc));
    }
    if (argc == 3 && arg == "--crs") {
      return quintaro::app::PrintCrsDefinition(argv[2]);
    }
    if (argc == 2 && arg == "--version") {
      std::printf(quintaro::app::kVersionFormat, QUINTARO_VERSION);
      return std::fflush(stdout) == 0 ? 0 : 1;
    }
    // What was wrong: an option without its value or with one too many, or
    // an argument the program does not know.
    if (arg == "--crs") {
      if (argc == 2) {
        std::fputs(quintaro::app::kCrsNeedsFile, stderr);
      } else {
        std::fprintf(stderr, quintaro::app::kCrsOneFileFormat, argv[3]);
      }
    } else if (help || arg == "--version") {
      std::fprintf(stderr, quintaro::app::kTakesNoArgumentFormat, argv[1], argv[2]);
    } else {
      std::fprintf(stderr, quintaro::app::kUnknownArgumentFormat, argv[1]);
    }
    std::fputs(quintaro::app::kShortUsage, stderr);
    return kExitUsage;
  }
  auto console = quintaro::console::MakeConsole();
  quintaro::files::Channels channels;
  quintaro::driver::RunReport report;
  const int status = quintaro::driver::RunConverter(*console, channels, &report);
  // The terminal's screen was cleared after every database: what each one
  // reported goes to the restored terminal. Line mode has shown it all.
  const bool terminal = console->LiveProgress();
  quintaro::console::RestoreTerminal();
  if (terminal) report.Print(stdout);
  return status;
}
