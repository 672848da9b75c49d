// Reading the command line of --check.
#include "app/check_options.h"

#include <string_view>

#include "app/texts.h"
#include "format/upper.h"

namespace quintaro::app {

// Walks the arguments once, setting a flag or adding a name for each, and stops at the first wrong
// one with its message. Names and options may be mixed in any order. A lone "-", an empty argument
// and whatever follows "--" count as names. Without a single name the result is an error too.
std::variant<CheckOptions, CheckUsageError> ParseCheckOptions(int argc, char** argv) {
  CheckOptions options;
  bool optionsEnded = false;
  for (int i = 0; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      options.names.emplace_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--json") {
      options.json = true;
    } else if (arg == "--recursive") {
      options.recursive = true;
    } else if (arg == "--items") {
      options.items = true;
    } else if (arg == "--points") {
      options.points = true;
    } else if (arg == "--sha256") {
      options.sha256 = true;
    } else if (arg == "--kind") {
      if (i + 1 >= argc) return CheckUsageError{std::string(kCheckKindMissing)};
      const std::string letter = format::UpperAscii(argv[++i]);
      // The next argument is taken as the letter whatever it looks like: "--kind --json" is
      // refused as a wrong kind, because "--JSON" is not one character long.
      const auto kind = letter.size() == 1 ? mapdb::KindFromLetter(letter[0]) : std::nullopt;
      if (!kind) {
        return CheckUsageError{std::string(kCheckKindWrong) + argv[i] + std::string(kQuoteEnd)};
      }
      options.kind = kind;
    } else {
      return CheckUsageError{std::string(kCheckUnknownOption) + std::string(arg) +
                             std::string(kQuoteEnd)};
    }
  }
  if (options.names.empty()) return CheckUsageError{std::string(kCheckNothingNamed)};
  return options;
}

}  // namespace quintaro::app
