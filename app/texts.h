// Every text the program's command line shows: the help, what was wrong
// and the short usage after a wrong argument, the version line, the
// reasons of --crs for a parameter file that gives no definition, and the
// words of --check.
#pragma once

#include <string_view>

namespace quintaro::app {

// Holds the command line's wording as compile-time constants, apart from the code that prints
// them, in two forms. The const char* ones go to printf or fputs, which read up to the terminating
// null, so the number and order of their %s must match the arguments at each call. The string_view
// ones carry their length and are mostly pieces to be joined, so their spaces, commas and quotes
// decide how a finished line reads. main writes the help with fwrite by its size, so a percent
// sign in it would print as it stands. The option list of --check stands in kHelp, kShortUsage and
// kCheckUsage alike, and a new option has to be added to all three.
constexpr std::string_view kHelp =
    "Usage: quintaro\n"
    "       quintaro --convert [--parameters FILE] [--kind G|C] [--set KEY=VALUE]...\n"
    "                          [--header FILE]... [--output-dir DIR] [--replace] NAME\n"
    "       quintaro --crs FILE\n"
    "       quintaro --check [--json] [--kind G|C] [--recursive] [--items] [--points]\n"
    "                        [--sha256] NAME|DIR...\n"
    "       quintaro --help | -h | --version\n"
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
    "--check reads each database without converting it and prints one line:\n"
    "its kind, ItemCount, the item records the index holds, the points the\n"
    "coordinate file holds for them, the damaged items and the missing\n"
    "points. A database is NAME, NAME.NDX or NAME.LSF in any case; a folder\n"
    "is every database in it (--recursive: in its subfolders too).\n"
    "  --json       one JSON object a line (names that are not UTF-8 as\n"
    "               \\udcXX escapes, Python's surrogateescape)\n"
    "  --kind G|C   the kind of an index that does not say it\n"
    "  --items      every damaged item, with the points it holds\n"
    "  --points     every point read, implausible ones counted\n"
    "  --sha256     the SHA-256 of both files\n"
    "Status 0 when every database is clean, 3 when one is damaged, 1 when one\n"
    "cannot be opened or read, or its files are unclear (ambiguous).\n"
    "\n"
    "On a terminal the dialogue uses an 80x25 screen. When standard input or\n"
    "standard output is not a terminal, it runs in line mode: every answer\n"
    "and every key press is one line of standard input, and the screen text\n"
    "goes to standard output as plain lines, each database's summary line\n"
    "after it. For example:\n"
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
    "The GDAL driver DORVA (ogr_DORVA.so) opens a database in GDAL, QGIS and\n"
    "GRASS: 'ogrinfo NAME.NDX' (see GDAL in quintaro(1)).\n"
    "See quintaro(1). 'grass-import NAME' brings the three files into GRASS GIS.\n";

// A wrong command line (printf forms where a value goes in).
constexpr const char* kUnknownArgumentFormat =
    "quintaro: unknown argument '%s' (expected --check, --convert, --crs, --help, -h or "
    "--version, or no argument for the dialogue)\n";
// Chosen when --crs is the last argument (argc is 2). It goes through fputs, which adds no line
// end, so the text brings its own.
constexpr const char* kCrsNeedsFile = "quintaro: --crs needs a parameter FILE after it\n";
// Filled with argv[3], the first argument after FILE: "--crs A.prj B.prj C.prj" names only B.prj.
// argv[3] exists here because main has already handled an argc of 2 and of 3.
constexpr const char* kCrsOneFileFormat = "quintaro: --crs takes one FILE, not also '%s'\n";
// Takes the option as typed, then the first argument after it: "--version x" gives "--version
// takes no argument, not 'x'". It is reached only with argc above 2, so argv[2] exists.
constexpr const char* kTakesNoArgumentFormat = "quintaro: %s takes no argument, not '%s'\n";
// main prints this after whichever message it chose, on standard error, and then returns status 2.
constexpr const char* kShortUsage =
    "Usage: quintaro (no arguments: the dialogue asks for everything)\n"
    "       quintaro --convert [OPTION]... NAME\n"
    "       quintaro --crs FILE\n"
    "       quintaro --check [--json] [--kind G|C] [--recursive] [--items] [--points]\n"
    "                        [--sha256] NAME|DIR...\n"
    "       quintaro --help | -h | --version\n";
// The value is QUINTARO_VERSION, a string literal; a build that does not define it prints
// "quintaro unknown".
constexpr const char* kVersionFormat = "quintaro %s\n";

// --crs: the file and why it gives no definition.
constexpr const char* kRefusalFormat = "quintaro: %s: %s\n";
// Ends in a colon and a space, so what follows is appended directly. A string_view cannot itself
// be passed for a %s.
constexpr std::string_view kCannotBeOpened = "CANNOT BE OPENED: ";
constexpr std::string_view kCannotBeRead = "CANNOT BE READ: ";
// Has its space at both ends, so the pieces on either side must bring none.
constexpr std::string_view kWhileReading = " WHILE READING ";
// The closing space keeps the code that follows apart from the words.
constexpr std::string_view kInvalidCode = "INVALID PROJECTION CODE ";
// A whole reason with no line end of its own; kRefusalFormat ends the line.
constexpr std::string_view kCannotWrite = "THE DEFINITION CANNOT BE WRITTEN TO STANDARD OUTPUT";

// --check: the usage, what was wrong with its command line, and what the
// lines say.
constexpr const char* kCheckUsage =
    "Usage: quintaro --check [--json] [--kind G|C] [--recursive] [--items] [--points]\n"
    "                        [--sha256] NAME|DIR...\n";
// Supplies the program's name, the option and the line end, so the reasons below hold none of
// these.
constexpr const char* kCheckErrorFormat = "quintaro: --check: %s\n";
// Opens a quote that kQuoteEnd closes after the option: unknown option '--foo'.
constexpr std::string_view kCheckUnknownOption = "unknown option '";
constexpr std::string_view kCheckKindMissing = "--kind needs G or C after it";
// Also leaves its quote open for kQuoteEnd: --kind takes G or C, not 'X'.
constexpr std::string_view kCheckKindWrong = "--kind takes G or C, not '";
constexpr std::string_view kQuoteEnd = "'";
constexpr std::string_view kCheckNothingNamed =
    "no database or folder named (give NAME, NAME.NDX, NAME.LSF or a folder)";
// Unlike kCheckErrorFormat, this puts no "--check:" before the reason.
constexpr const char* kCheckReasonFormat = "quintaro: %s\n";
// The folder comes first, then the reason. ShelfWalk hands its Unlisted callback an errno number,
// which must be turned into text before it can fill the second %s.
constexpr const char* kCheckCannotListFormat = "quintaro: %s: cannot list the folder: %s\n";
// The check's own words for why a database cannot be checked are the
// model's (mapdb/database_check.h); for an index that does not say the
// kind they end with how to give one.
constexpr std::string_view kCheckKindHint = "give --kind G or --kind C";
// Begins with its own colon, to stand right after a name: "MAP.NDX: its SHA-256 cannot be
// computed".
constexpr std::string_view kCheckNoDigest = ": its SHA-256 cannot be computed";
// A text line: "NAME: Cartesian, ItemCount 11, 11 item records in the
// index, 25 points, 0 damaged items, 0 missing points: clean".
constexpr std::string_view kCheckNameEnd = ": ";
// Goes between two counts. kCheckItemCount already starts with a comma and a space, so this before
// it would double them.
constexpr std::string_view kCheckSeparator = ", ";
constexpr std::string_view kCheckGeodetic = "geodetic";
constexpr std::string_view kCheckCartesian = "Cartesian";
// Joins on both sides: "Cartesian" + ", ItemCount " + "11" gives "Cartesian, ItemCount 11".
constexpr std::string_view kCheckItemCount = ", ItemCount ";
// The nouns from here on come in pairs, singular then plural, without number or space. One takes
// the singular; zero takes the plural, as in "0 damaged items".
constexpr std::string_view kCheckItemRecord = "item record";
constexpr std::string_view kCheckItemRecords = "item records";
// Follows the noun directly with its own leading space: "11" + " " + "item records" + " in the
// index".
constexpr std::string_view kCheckInTheIndex = " in the index";
constexpr std::string_view kCheckPoint = "point";
constexpr std::string_view kCheckPoints = "points";
constexpr std::string_view kCheckDamagedItem = "damaged item";
constexpr std::string_view kCheckDamagedItems = "damaged items";
constexpr std::string_view kCheckMissingPoint = "missing point";
constexpr std::string_view kCheckMissingPoints = "missing points";
// The sample line above has no such count; the help speaks of implausible points only under
// --points.
constexpr std::string_view kCheckImplausiblePoint = "implausible point";
constexpr std::string_view kCheckImplausiblePoints = "implausible points";
// --items: "  item 3 holds 2 of its 5 points"; --sha256: "  sha256 HEX  PATH".
constexpr std::string_view kCheckItemLineStart = "  item ";
// With its neighbours it builds "  item " + "3" + " holds " + "2" + " of its " + "5"; the space
// before "points" is in none of these pieces.
constexpr std::string_view kCheckItemHolds = " holds ";
constexpr std::string_view kCheckItemOfIts = " of its ";
// The two leading spaces indent the line as kCheckItemLineStart does. The two spaces between
// digest and path are not part of this piece.
constexpr std::string_view kCheckSha256Start = "  sha256 ";

}  // namespace quintaro::app
