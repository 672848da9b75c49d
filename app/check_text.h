// The text of a checked database (quintaro --check without --json): one
// line, then with --items a line for each damaged item and with --sha256 a
// line for each file's SHA-256. Names are written as the bytes they are.
#pragma once

#include <string>

#include "app/check_options.h"
#include "app/check_result.h"

namespace quintaro::app {

// The lines, each ending with a line end, appended to `text`.
void AppendCheckTextLines(std::string& text, const CheckResult& result,
                          const CheckOptions& options);

}  // namespace quintaro::app
