// Reading the projection-parameter file.
#pragma once

#include <string>

#include "console/console.h"
#include "files/channels.h"
#include "projlib/projlib.h"

namespace quintaro::projlib {

// The signed decimal degrees of a degrees, minutes, seconds angle.
double DmsToDegrees(double sign, double degrees, double minutes, double seconds);

// Thrown when the file's content cannot be read as the items its code needs
// (a numeric item that is not a number). `item` names the item.
struct ParameterFileFailure {
  std::string fileName;
  std::string item;
  std::string text;
};

// Reads `p` from the text file open on `channel` and closes the channel,
// whatever happened. An invalid code is reported on row 25 of `console`
// (with one key wait). A file that ends before an item its code needs, and
// an item that is not a number, throw ParameterFileFailure naming the item
// (the text "Input past end of file" for the first); a failure of the
// device throws files::FileFailure.
void ReadProjectionParameters(files::Channels& channels, int channel,
                              ProjectionParameters& p, console::Console& console);

}  // namespace quintaro::projlib
