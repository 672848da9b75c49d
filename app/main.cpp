// quintaro: converts DORVA map databases into GRASS digit, attribute and
// site files.
#include <cstdio>
#include <string_view>

#include "app/check_command.h"
#include "app/crs_command.h"
#include "console/backends.h"
#include "console/terminal.h"
#include "driver/driver.h"
#include "files/channels.h"

#ifndef QUINTARO_VERSION
#define QUINTARO_VERSION "unknown"
#endif

namespace {

// A wrong command line: the same status as input that ends too early, the
// usual one for a usage error.
constexpr int kExitUsage = 2;

constexpr std::string_view kHelp =
    "Usage: quintaro\n"
    "       quintaro --crs FILE\n"
    "       quintaro --check [--json] [--kind G|C] NAME...\n"
    "       quintaro --help | --version\n"
    "\n"
    "Converts DORVA map databases (NAME.NDX and NAME.LSF) into files for the\n"
    "GRASS GIS: NAME.DIG (ASCII vector digit file), NAME.ATT (label points)\n"
    "and NAME.SIT (site list), written beside the database. Geodetic\n"
    "databases are projected with the parameter file you name; Cartesian\n"
    "ones are copied unchanged.\n"
    "\n"
    "The run is a dialogue: the database name, the projection parameter file\n"
    "(geodetic databases only), overwrite questions, the digit-file header\n"
    "and the site-file header. An empty database name ends the run. There\n"
    "are no environment variables or configuration files.\n"
    "\n"
    "--crs FILE reads the projection parameter file FILE and prints its\n"
    "coordinate system as one PROJ definition, in metres, for GDAL, GRASS or\n"
    "PROJ; no screen is shown and nothing is created. For example:\n"
    "  quintaro --crs GEOTM.prj\n"
    "  +proj=tmerc +lat_0=0 +lon_0=-105.5 +k_0=0.9996 +a=6378137 +b=6356752.314 +units=m +no_defs\n"
    "A file that cannot be read, a short file, an invalid code or parameters\n"
    "that give no projection are reported on standard error (status 1).\n"
    "\n"
    "--check NAME... reads each database NAME (NAME.NDX and NAME.LSF) without\n"
    "converting it and prints one line: its kind, ItemCount, the item records\n"
    "the index holds, the points the coordinate file holds for them, the\n"
    "damaged items and the missing points (--json: one JSON object a line).\n"
    "--kind G or --kind C gives the kind of an index that does not say it.\n"
    "Status 0 when every database is clean, 3 when one is damaged, 1 when one\n"
    "cannot be opened or read.\n"
    "\n"
    "On a terminal the dialogue uses an 80x25 screen. When standard input or\n"
    "standard output is not a terminal, it runs in line mode: every answer\n"
    "and every key press is one line of standard input, and the screen text\n"
    "goes to standard output as plain lines. For example:\n"
    "  quintaro < MAP.answers > MAP.log\n"
    "\n"
    "Exit status:\n"
    "  0    normal end (an empty database name, or an overwrite declined)\n"
    "  1    the run stopped on a file failure (--crs: no definition)\n"
    "  2    the input ended before the run did, or a wrong argument\n"
    "  3    a normal end, but a database was damaged: a file ends before a\n"
    "       record it should hold (each was reported)\n"
    "  130  interrupted (Ctrl-C)\n"
    "\n"
    "See quintaro(1). 'grass-import NAME' brings the three files into GRASS GIS.\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    const std::string_view arg = argv[1];
    if (argc == 2 && arg == "--help") {
      std::fwrite(kHelp.data(), 1, kHelp.size(), stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (argc >= 2 && arg == "--check") {
      return quintaro::app::CheckDatabases(argc - 2, argv + 2);
    }
    if (argc == 3 && arg == "--crs") {
      return quintaro::app::PrintCrsDefinition(argv[2]);
    }
    if (argc == 2 && arg == "--version") {
      std::printf("quintaro %s\n", QUINTARO_VERSION);
      return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (argc == 2) {
      std::fprintf(stderr, "quintaro: unknown argument '%s'\n", argv[1]);
    } else {
      std::fprintf(stderr, "quintaro: too many arguments\n");
    }
    std::fprintf(stderr,
                 "Usage: quintaro (no arguments: the dialogue asks for everything)\n"
                 "       quintaro --crs FILE\n"
                 "       quintaro --check [--json] [--kind G|C] NAME...\n"
                 "       quintaro --help | --version\n");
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
