// The two header dialogues of a conversion: the eight questions for the
// header of the digit file and the two for the site file (their fields,
// keys and limits in driver/header_fields.h).
#pragma once

#include "console/console.h"
#include "driver/header_fields.h"
#include "export/map_output.h"

namespace quintaro::driver {

// Each clears the screen, shows its title and asks its questions in turn.
exporter::DigitHeader AskDigitHeader(console::Console& console);
exporter::SiteHeader AskSiteHeader(console::Console& console);

}  // namespace quintaro::driver
