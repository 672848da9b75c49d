// The two header dialogues of a conversion: the eight questions for the
// header of the digit file and the two for the site file.
#pragma once

#include <cstddef>

#include "console/console.h"
#include "export/map_output.h"

namespace quintaro::driver {

// Limits applied to the digit-file header answers after reading.
constexpr std::size_t kOrganizationLimit = 29;
constexpr std::size_t kDigitDateLimit = 19;
constexpr std::size_t kDigitNameLimit = 19;
constexpr std::size_t kMapNameLimit = 40;
constexpr std::size_t kMapDateLimit = 10;
constexpr std::size_t kOtherInfoLimit = 73;

// Each clears the screen, shows its title and asks its questions in turn.
exporter::DigitHeader AskDigitHeader(console::Console& console);
exporter::SiteHeader AskSiteHeader(console::Console& console);

}  // namespace quintaro::driver
