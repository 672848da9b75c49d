// The staged output files: created under temporary names, renamed into
// place with the digit file last, or removed.
#include "driver/staged_output.h"

#include <sys/stat.h>

#include <cstddef>

#include "files/failures.h"
#include "files/staged_names.h"

namespace quintaro::driver {
namespace {

bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

StagedOutput::StagedOutput(files::Channels& channels, const exporter::MapOutput& output,
                           const std::string& folder, const std::string& base)
    : channels_(channels), folder_(folder) {
  for (const exporter::OutputFile& file : output.Files()) {
    names_.push_back(base + std::string(file.extension));
    paths_.push_back(folder + names_.back());
    temporary_.push_back(files::StagedPath(paths_.back()));
    channel_.push_back(file.channel);
    mine_.push_back(false);
  }
}

StagedOutput::~StagedOutput() { Abandon(); }

std::vector<std::string> StagedOutput::Existing() const {
  std::vector<std::string> existing;
  for (const std::string& path : paths_) {
    if (Exists(path)) existing.push_back(path);
  }
  return existing;
}

void StagedOutput::RemoveLeftovers() { files::RemoveStaleStaged(channels_, folder_, names_); }

void StagedOutput::Create() {
  for (std::size_t i = 0; i < paths_.size(); ++i) {
    channels_.OpenForWritingNew(channel_[i], temporary_[i]);
    mine_[i] = true;
  }
}

void StagedOutput::Commit(bool replace) {
  // The others in their order, then the first.
  std::vector<std::size_t> order;
  for (std::size_t i = 1; i < paths_.size(); ++i) order.push_back(i);
  if (!paths_.empty()) order.push_back(0);
  std::vector<std::size_t> renamed;
  try {
    for (const int channel : channel_) channels_.Close(channel);
    if (replace && !paths_.empty() && Exists(paths_[0])) channels_.Delete(paths_[0]);
    for (const std::size_t i : order) {
      channels_.Rename(temporary_[i], paths_[i], replace);
      mine_[i] = false;
      renamed.push_back(i);
    }
  } catch (const files::FileFailure&) {
    // Without `replace` every file renamed so far took a free name: it
    // goes again, and the folder is as it was.
    if (!replace) {
      for (const std::size_t i : renamed) {
        try {
          channels_.Delete(paths_[i]);
        } catch (const files::FileFailure&) {
        }
      }
    }
    Abandon();
    throw;
  }
}

void StagedOutput::Abandon() noexcept {
  for (std::size_t i = 0; i < paths_.size(); ++i) {
    if (!mine_[i]) continue;
    mine_[i] = false;
    try {
      channels_.Close(channel_[i]);
    } catch (const files::FileFailure&) {
      // What it held goes with it.
    }
    try {
      channels_.Delete(temporary_[i]);
    } catch (const files::FileFailure&) {
      // Left for a later run to remove.
    }
  }
}

}  // namespace quintaro::driver
