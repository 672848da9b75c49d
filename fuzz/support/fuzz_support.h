// Helpers shared by the fuzz targets: failing loudly, a scratch directory on
// a memory file system, and the checks every output file must pass.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quintaro::fuzz {

// Prints `what` and aborts (libFuzzer then saves the input) unless `ok`.
void Require(bool ok, const char* what, std::string_view detail = {});

// A directory of this process on a memory file system (/dev/shm when it is
// there, the temporary directory otherwise), removed at exit.
const std::string& ScratchDir();

void WriteWholeFile(const std::string& path, std::string_view bytes);
// "" when the file does not exist.
std::string ReadWholeFile(const std::string& path);

// Every line of `text` ends with CR LF (so the text is empty or ends with
// one), there is no CR or LF other than in those pairs, no "nan" or "inf"
// word in any case and no "*" (the fill of a number that is not finite; the
// callers' header answers hold none). Returns a description of the first fault, or
// "" when there is none.
std::string OutputFileFault(std::string_view text);

}  // namespace quintaro::fuzz
