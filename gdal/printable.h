// Text that the driver hands to GDAL's callers is valid UTF-8: the bytes of
// a file shown in a message are made printable first.
#pragma once

#include <string>
#include <string_view>

namespace quintaro::gdal {

// `bytes` with every byte that is not printable ASCII (below 0x20, 0x7F and
// above) written as \xNN, two upper-case hexadecimal digits; a backslash
// stays as it is.
std::string PrintableBytes(std::string_view bytes);

// A file name as the caller gave it when it is valid UTF-8 without control
// characters, else PrintableBytes of it.
std::string PrintableName(std::string_view name);

}  // namespace quintaro::gdal
