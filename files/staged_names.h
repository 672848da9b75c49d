// The temporary names a file is written under before it is renamed into
// place, so that it appears whole or not at all, and the removal of the
// ones that a process which no longer runs left behind.
//
// The temporary of "maps/ROADS.DIG" written by process 4711 on host "vm" is
// "maps/.ROADS.DIG.vm.4711.quintaro-tmp": in the same folder (a rename
// never crosses file systems), hidden, and named after the file, the host
// and the process, so that no user's file has that form and two processes
// (on one host, or on two sharing the folder) never write one file.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "files/channels.h"

namespace quintaro::files {

// This host's name as it goes into a temporary name: bytes other than
// letters, digits, '.', '-' and '_' become '_'.
std::string StagingHost();

// The temporary name of `path` for this process.
std::string StagedPath(const std::string& path);

// Whether `entry`, an entry of the folder of a file named `name`, is a
// temporary of that file left by a process of this host that no longer
// runs. A process id equal to this process's own is one that ended
// before this process took the id over.
bool IsStaleStaged(std::string_view entry, std::string_view name);

// Removes from `folder` ("" or ending in '/', as PathInFolder gives it)
// every regular file that is a stale temporary of one of `names`, through
// `channels` (each removal a delete for the fault hook). Removals that
// fail are passed over: the files are left as they were. Returns how many
// were removed.
int RemoveStaleStaged(Channels& channels, const std::string& folder,
                      std::span<const std::string> names);

}  // namespace quintaro::files
