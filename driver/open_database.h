// Opening a DORVA database for a conversion: the two files on their
// channels, and the operator's answer when the index does not tell the kind.
#pragma once

#include <optional>
#include <string>

#include "console/console.h"
#include "files/channels.h"

namespace quintaro::driver {

// Opens NAME.NDX on channel 2 and NAME.LSF on channel 3 (read only, each
// name matched ignoring case when it does not exist as typed) and returns
// the kind, asking the operator when the index does not tell it. When a file
// is missing, writes "FILE NOT FOUND: " and its name as a line and returns
// nullopt with nothing opened. Other failures throw files::FileFailure.
std::optional<char> OpenDatabase(files::Channels& channels,
                                 console::Console& console,
                                 const std::string& databaseName);

}  // namespace quintaro::driver
