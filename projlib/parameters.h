// Reading the projection-parameter file: its items into ProjectionParameters.
// The bytes come from a ParameterSource, so the reader needs neither the
// program's channels nor its console.
#pragma once

#include <exception>
#include <string>
#include <utility>

#include "projlib/projlib.h"

namespace quintaro::projlib {

// The signed decimal degrees of a degrees, minutes, seconds angle.
double DmsToDegrees(double sign, double degrees, double minutes, double seconds);

// Thrown when the file's content cannot be read as the items its code needs:
// the file ends before an item (the text "Input past end of file"), or a
// numeric item is not a number. `item` names the item.
struct ParameterFileFailure : std::exception {
  ParameterFileFailure(std::string file, std::string what, std::string why)
      : fileName(std::move(file)), item(std::move(what)), text(std::move(why)) {}
  const char* what() const noexcept override { return text.c_str(); }

  std::string fileName;
  std::string item;
  std::string text;
};

// The bytes of a parameter file.
class ParameterSource {
 public:
  virtual ~ParameterSource() = default;
  // The next byte, -1 at the end; a read failure throws.
  virtual int ReadByte() = 0;
  // The file's name, for reports.
  virtual const std::string& Name() const = 0;
};

// What reading a parameter file found.
enum class ParameterRead {
  kRead,         // the items of its code
  kInvalidCode,  // a code the table of codes does not hold (KnownCode)
};

// Reads the items of the file into `p`: param[1] to param[8] are cleared
// first, param[9] keeps its value unless code 7 reads it. For an invalid
// code the code and the two axes are read, nothing after them. A file that
// ends before an item its code needs, and an item that is not a number,
// throw ParameterFileFailure naming the item.
ParameterRead ReadParameterItems(ParameterSource& source, ProjectionParameters& p);

}  // namespace quintaro::projlib
