// What the check of one database found (mapdb/check_result.h), by the
// names the command's code uses.
#pragma once

#include "mapdb/check_result.h"

namespace quintaro::app {

using mapdb::CheckResult;
using mapdb::CheckStatus;
using mapdb::HasReason;
using mapdb::StatusName;

}  // namespace quintaro::app
