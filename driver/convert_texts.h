// Every text of `quintaro --convert`: the usage, and the one line on
// standard error that names why a conversion was refused or stopped (the
// lines of the conversion itself are the run's, driver/texts.h).
#pragma once

#include <string_view>

namespace quintaro::driver::convert_texts {

constexpr std::string_view kUsage =
    "Usage: quintaro --convert [--parameters FILE] [--kind G|C] [--set KEY=VALUE]...\n"
    "                          [--header FILE]... [--output-dir DIR] [--replace] NAME\n";

// Every line on standard error starts so.
constexpr std::string_view kLineStart = "quintaro: --convert: ";

// The command line.
constexpr std::string_view kUnknownOption = "unknown option ";
constexpr std::string_view kNeedsValue = " needs a value";
constexpr std::string_view kGivenTwice = " is given twice";
constexpr std::string_view kBadKind = "--kind takes G or C, not ";
constexpr std::string_view kNoName = "no database name";
constexpr std::string_view kTwoNames = "one database only, not also ";
constexpr std::string_view kEmptyName = "the database name has no file name: ";
constexpr std::string_view kNotKeyValue = ": not a KEY=VALUE line";
constexpr std::string_view kSetNotKeyValue = "--set takes KEY=VALUE, not ";
constexpr std::string_view kUnknownKey = "unknown key ";
constexpr std::string_view kKnownKeys = "; the keys are ";
constexpr std::string_view kFromSet = "--set";
constexpr std::string_view kLine = " line ";
constexpr std::string_view kNotAFolder = " is not a folder";
constexpr std::string_view kTwoFilesMatch = ": two files match it ignoring case, ";
constexpr std::string_view kTwoFilesAnd = " and ";

// A value that the dialogue would refuse: the key, where it came from, why.
constexpr std::string_view kRefused = ": refused: ";
constexpr std::string_view kCommaOutsideQuotes =
    "a comma outside double quotes (\"Redo from start\")";
constexpr std::string_view kTextAfterQuote =
    "text after the closing double quote (\"Redo from start\")";
constexpr std::string_view kNotANumber = "not a number (\"Redo from start\")";
constexpr std::string_view kTooLarge = "a number too large for the field (\"Overflow\")";
constexpr std::string_view kLineEnd =
    "a line end (CR or LF) in the value (an answer is one line)";

// The database and its files.
constexpr std::string_view kOutputExists = " already exists (--replace replaces it)";
constexpr std::string_view kOutputsExist = " already exist (--replace replaces them)";
constexpr std::string_view kAnd = ", ";
constexpr std::string_view kNoKind =
    ": the index does not say whether the database is geodetic or Cartesian: give "
    "--kind G or --kind C";
constexpr std::string_view kNoParameters =
    ": a geodetic database needs its projection parameter file: give --parameters FILE";
constexpr std::string_view kParametersNotUsed = ": Cartesian, the parameter file is not used: ";
constexpr std::string_view kNoCorner = ": no map corner can be projected with the parameters of ";
constexpr std::string_view kWhileReading = " while reading ";
constexpr std::string_view kStandardOutput = "standard output: cannot write";

}  // namespace quintaro::driver::convert_texts
