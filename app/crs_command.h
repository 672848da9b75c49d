// quintaro --crs FILE: the coordinate system of a parameter file.
#pragma once

namespace quintaro::app {

// Reads the parameter file `fileName` and prints its PROJ definition as one
// line on standard output; returns 0. A file that cannot be read, a short
// file, an invalid code or parameters with no coordinate system print one
// line on standard error, naming the file and the reason, and return 1 with
// nothing on standard output.
int PrintCrsDefinition(const char* fileName);

}  // namespace quintaro::app
