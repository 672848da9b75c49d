// quintaro --convert NAME: one database converted with no dialogue. The
// answers come from the command line (driver/convert_options.h); the files
// written are the bytes the dialogue writes for the same answers, and they
// appear whole or not at all (driver/staged_output.h). Standard input is
// never read.
//
// Standard output: when the database was read, the lines a conversion
// reports (the corner lines, the projection's lines, short items, damage),
// then its summary line (driver/run_report.h); for parameters that project
// no corner, the corner lines and the line that says so. Standard error:
// one line naming the reason for every status 1 or 2, and a warning when a
// Cartesian database is given a parameter file.
#pragma once

#include <cstdio>
#include <span>

#include "driver/convert_options.h"
#include "files/channels.h"

namespace quintaro::driver {

constexpr int kConvertClean = 0;
// The database or its parameter file cannot be used (missing, unreadable,
// parameters that project no corner), or a file failed: nothing written.
constexpr int kConvertFailed = 1;
// A wrong command line, a refused value, an output file that exists
// without --replace, no --parameters for a geodetic database or no --kind
// for an index that does not say its kind: nothing read or written.
constexpr int kConvertRefused = 2;
// Converted, but the database is damaged: the files hold what it held.
constexpr int kConvertDamaged = 3;

// Converts the database of `request` through `channels`; returns the exit
// status.
int RunConversion(const ConvertRequest& request, files::Channels& channels, std::FILE* out,
                  std::FILE* err);

// The arguments that follow --convert: parsed, then converted on standard
// output and error.
int ConvertCommand(std::span<char* const> args);

}  // namespace quintaro::driver
