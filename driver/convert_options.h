// The command line of `quintaro --convert`: one database, its parameter
// file and kind, the header answers given as KEY=VALUE (on the command line
// and in header files), the output folder and --replace.
//
//   quintaro --convert [--parameters FILE] [--kind G|C] [--set KEY=VALUE]...
//                      [--header FILE]... [--output-dir DIR] [--replace] NAME
//
// Options and NAME come in any order; "--" ends the options. The answers
// are taken from every header file in the order given, then from every
// --set in the order given: when several give one key, the last taken is
// kept, so a --set wins over a header file. Every value given goes through
// the header dialogue's rule for its field (driver/header_fields.h), also
// one that a later value replaces; a value holding a CR or an LF, which no
// answer line holds, is refused.
//
// A header file holds one KEY=VALUE a line: the key is the text before the
// first '=', blanks around it dropped; the value is everything after it,
// taken as the dialogue takes an answer line. A CR before the line end is
// dropped (CR LF files read as LF ones), and so is the line end of a last
// line that has one. A line that is empty or holds only blanks is skipped,
// and so is a line whose first character other than a blank is '#'.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "driver/header_fields.h"
#include "mapdb/database.h"

namespace quintaro::driver {

struct ConvertRequest {
  std::string databaseName;                  // as the dialogue takes it
  std::optional<std::string> parameterFile;
  std::optional<mapdb::DatabaseKind> kind;   // for an index that does not say it
  HeaderAnswers answers;                     // a key not given: an empty answer
  std::optional<std::string> outputFolder;   // none: beside the database
  bool replace = false;
};

struct ParsedConvert {
  std::optional<ConvertRequest> request;
  // Without a request: what is wrong, and whether the usage should follow.
  std::string error;
  bool showUsage = false;
};

// The arguments that follow --convert. Header files are read here.
ParsedConvert ParseConvertArguments(std::span<char* const> args);

}  // namespace quintaro::driver
