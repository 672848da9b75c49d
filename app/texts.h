// Every text the program's command line shows: the help, the short usage
// after a wrong argument, the version line, the reasons of --crs for a
// parameter file that gives no definition, and the words of --check.
#pragma once

#include <string_view>

namespace quintaro::app {

constexpr std::string_view kHelp =
    "Usage: quintaro\n"
    "       quintaro --convert [--parameters FILE] [--kind G|C] [--set KEY=VALUE]...\n"
    "                          [--header FILE]... [--output-dir DIR] [--replace] NAME\n"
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
    "--convert NAME converts the one database NAME with no dialogue and never\n"
    "reads standard input. The header answers are --set KEY=VALUE options or\n"
    "KEY=VALUE lines of --header files (a --set wins), each taken as the\n"
    "dialogue takes its answer; the keys are organization, digit_date,\n"
    "digit_name, map_name, map_date, map_scale, other_info, zone, site_name and\n"
    "site_description, and a key not given is an empty answer. --parameters\n"
    "FILE for a geodetic database, --kind for an index that does not say its\n"
    "kind, --output-dir DIR for the files, --replace to replace existing ones.\n"
    "The files appear whole or not at all. Status 0 clean, 3 damaged, 1 the\n"
    "database cannot be converted or a file failed, 2 a wrong command line, a\n"
    "refused value or an existing output file.\n"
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
    "When an output file exists, the next line is taken as the answer to the\n"
    "overwrite question (an answer such as NORTHFIELD ends the run, and nothing\n"
    "is converted): a script is safer with --convert, which asks nothing.\n"
    "\n"
    "Exit status:\n"
    "  0    normal end (an empty database name, or an overwrite declined)\n"
    "  1    the run stopped on a file failure (--crs: no definition)\n"
    "  2    the input ended before the run did, or a wrong argument (--convert:\n"
    "       also a refused value or an existing output file)\n"
    "  3    a normal end, but a database was damaged: a file ends before a\n"
    "       record it should hold (each was reported)\n"
    "  130  interrupted (Ctrl-C)\n"
    "\n"
    "See quintaro(1). 'grass-import NAME' brings the three files into GRASS GIS.\n";

// A wrong command line (printf forms where a value goes in).
constexpr const char* kUnknownArgumentFormat = "quintaro: unknown argument '%s'\n";
constexpr const char* kTooManyArguments = "quintaro: too many arguments\n";
constexpr const char* kShortUsage =
    "Usage: quintaro (no arguments: the dialogue asks for everything)\n"
    "       quintaro --convert [OPTION]... NAME\n"
    "       quintaro --crs FILE\n"
    "       quintaro --check [--json] [--kind G|C] NAME...\n"
    "       quintaro --help | --version\n";
constexpr const char* kVersionFormat = "quintaro %s\n";

// --crs: the file and why it gives no definition.
constexpr const char* kRefusalFormat = "quintaro: %s: %s\n";
constexpr std::string_view kCannotBeOpened = "CANNOT BE OPENED: ";
constexpr std::string_view kCannotBeRead = "CANNOT BE READ: ";
constexpr std::string_view kWhileReading = " WHILE READING ";
constexpr std::string_view kInvalidCode = "INVALID PROJECTION CODE ";
constexpr std::string_view kCannotWrite = "THE DEFINITION CANNOT BE WRITTEN TO STANDARD OUTPUT";

// --check: the usage, and what the lines say.
constexpr const char* kCheckUsage = "Usage: quintaro --check [--json] [--kind G|C] NAME...\n";
constexpr const char* kCheckUnknownOptionFormat = "quintaro: --check: unknown option '%s'\n";
constexpr const char* kCheckReasonFormat = "quintaro: %s\n";
constexpr std::string_view kCheckIndexEndsBeforeHeader = "the index file ends before its header";
constexpr std::string_view kCheckCoordinatesEndBeforeCorners =
    "the coordinate file ends before its map corners";
constexpr std::string_view kCheckNoKind =
    "the index does not say whether the database is geodetic or Cartesian: give --kind G "
    "or --kind C";
constexpr std::string_view kCheckCannot = ": cannot ";
constexpr std::string_view kCheckUnreadableLine = "unreadable: ";
constexpr std::string_view kCheckGeodetic = "geodetic";
constexpr std::string_view kCheckCartesian = "Cartesian";

}  // namespace quintaro::app
