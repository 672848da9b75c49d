// Name resolution that ignores case: the directory entry that a name means
// when the name as given matches no file and differs from one entry only
// in case.
#pragma once

#include <string>

namespace quintaro::files {

// `path` when it exists; otherwise the one entry of its directory whose name
// equals its last component ignoring case; otherwise `path` unchanged.
std::string ResolveIgnoringCase(const std::string& path);

}  // namespace quintaro::files
