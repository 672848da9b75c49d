// A string of bytes that need not be UTF-8 (a file name from an old medium)
// as a JSON string: every byte that is not part of valid UTF-8 is written
// as the escape \udcXX (XX the byte in lower-case hexadecimal), Python's
// "surrogateescape" convention (PEP 383), so that json.loads and then
// os.fsencode(), or open() directly, name the file again; valid UTF-8 is
// written as it stands, with nlohmann-json's escapes for quotes,
// backslashes and control characters.
#pragma once

#include <string>
#include <string_view>

namespace quintaro::app {

// Whether `bytes` is ASCII alone (as most names are).
bool IsAscii(std::string_view bytes);

// Whether `bytes` is valid UTF-8 (no overlong form, no surrogate, nothing
// above U+10FFFF).
bool IsUtf8(std::string_view bytes);

// The JSON string (with its quotes) of `bytes` by the rules above.
std::string JsonStringOfBytes(std::string_view bytes);
// The same, appended to `out`.
void AppendJsonStringOfBytes(std::string& out, std::string_view bytes);

}  // namespace quintaro::app
