// The converter's reading of the projection-parameter file: the items from
// the file open on a channel, the invalid-code report on the status row, and
// the channel closed on every way out.
#pragma once

#include "console/console.h"
#include "files/channels.h"
#include "projlib/parameters.h"
#include "projlib/projlib.h"

namespace quintaro::driver {

// Reads `p` from the text file open on `channel` and closes the channel,
// whatever happened. An invalid code is reported on row 25 of `console`
// (with one key wait). A file that ends before an item its code needs, and
// an item that is not a number, throw projlib::ParameterFileFailure naming
// the item (the text "Input past end of file" for the first); a failure of
// the device throws files::FileFailure.
void ReadProjectionParameters(files::Channels& channels, int channel,
                              projlib::ProjectionParameters& p,
                              console::Console& console);

}  // namespace quintaro::driver
