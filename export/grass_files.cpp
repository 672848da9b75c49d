// The GRASS text files as an output: the three files, in the order the
// driver creates them, each on its channel.
#include "export/grass_files.h"

namespace quintaro::exporter {
namespace {

constexpr OutputFile kGrassFiles[] = {
    {".DIG", kDigitChannel},
    {".ATT", kAttributeChannel},
    {".SIT", kSiteChannel},
};

}  // namespace

std::span<const OutputFile> GrassFiles::Files() const { return kGrassFiles; }

}  // namespace quintaro::exporter
