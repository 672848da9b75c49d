// A directory through VSI.
#include "gdal/vsi_folder.h"

#include "cpl_conv.h"
#include "cpl_string.h"
#include "cpl_vsi.h"

namespace quintaro::gdal {

namespace {

// Asks for existence alone, so a folder counts too and `st` is not looked at.
bool Exists(const std::string& path) {
  VSIStatBufL st;
  return VSIStatExL(path.c_str(), &st, VSI_STAT_EXISTS_FLAG) == 0;
}

}  // namespace

bool IsVsiFolder(const std::string& path) {
  VSIStatBufL st;
  return VSIStatL(path.c_str(), &st) == 0 && VSI_ISDIR(st.st_mode);
}

bool VsiFolder::Has(const std::string& name) {
  // The list is compared case by case, whereas VSI follows the file system's own rule for case.
  if (siblings_ != nullptr) return CSLFindStringCaseSensitive(siblings_, name.c_str()) >= 0;
  return Exists(PathOf(name));
}

std::span<const std::string> VsiFolder::Names() {
  // Set even when the listing is null or empty, so a folder without names is not read again.
  if (!names_) {
    names_.emplace();
    // Frees the list that VSIReadDir made, but never the siblings, which belong to GDAL; the names
    // are copied out before that.
    const CPLStringList own(siblings_ != nullptr
                                ? nullptr
                                : VSIReadDir(directory_.empty() ? "." : directory_.c_str()));
    const char* const* listing = siblings_ != nullptr ? siblings_ : own.List();
    for (const char* const* entry = listing; entry != nullptr && *entry != nullptr; ++entry) {
      names_->emplace_back(*entry);
    }
  }
  return *names_;
}

bool VsiFolder::ExistsUnlisted(const std::string& name) {
  // Without siblings, Has has already asked VSI the same question.
  return siblings_ != nullptr && Exists(PathOf(name));
}

std::string VsiFolder::PathOf(const std::string& name) const {
  return CPLFormFilename(directory_.c_str(), name.c_str(), nullptr);
}

}  // namespace quintaro::gdal
