// The command line of quintaro --check: its options and the names of the
// databases and folders to check.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "mapdb/records.h"

namespace quintaro::app {

struct CheckOptions {
  bool json = false;       // --json: one JSON object a line
  bool recursive = false;  // --recursive: the subfolders of a folder too
  bool items = false;      // --items: every damaged item listed
  bool points = false;     // --points: every point decoded and judged
  bool sha256 = false;     // --sha256: the SHA-256 of both files
  std::optional<mapdb::DatabaseKind> kind;  // --kind: none, the index's own letter
  // NAME, NAME.NDX, NAME.LSF (any case) or a folder, in the order given.
  std::vector<std::string> names;
};

// What was wrong with the command line, as one line for standard error.
struct CheckUsageError {
  std::string message;
};

// The arguments after --check.
std::variant<CheckOptions, CheckUsageError> ParseCheckOptions(int argc, char** argv);

}  // namespace quintaro::app
