// The output files of a conversion without a dialogue, which appear whole
// or not at all: each written under its temporary name in the output folder
// (files/staged_names.h), created new (never through an existing name or a
// link), and renamed into place when the conversion has ended.
//
// The first of an output's files (the digit file) says the set is whole:
// it is renamed last, after the others in their order, so that wherever a
// conversion stops, NAME.DIG is there only with the files written with it.
// When existing files are replaced, the old NAME.DIG is removed before the
// first rename: the set is then either the old one, or one without
// NAME.DIG, or the new one, and never old and new files mixed under a
// NAME.DIG.
#pragma once

#include <string>
#include <vector>

#include "export/map_output.h"
#include "files/channels.h"

namespace quintaro::driver {

class StagedOutput {
 public:
  // The files of `output` named `base` + extension in `folder` ("" or
  // ending in '/').
  StagedOutput(files::Channels& channels, const exporter::MapOutput& output,
               const std::string& folder, const std::string& base);
  // Abandons what was not committed.
  ~StagedOutput();
  StagedOutput(const StagedOutput&) = delete;
  StagedOutput& operator=(const StagedOutput&) = delete;

  // The final names, in the output's order.
  const std::vector<std::string>& Paths() const { return paths_; }
  // Those of them that exist now (a link or a folder counts).
  std::vector<std::string> Existing() const;

  // Removes the temporaries of these files that processes which no longer
  // run left in the folder.
  void RemoveLeftovers();
  // Creates the temporaries new, each open for writing on its channel.
  void Create();
  // Closes the channels and renames the files into place, replacing
  // existing ones only with `replace`. On a failure (thrown as
  // files::FileFailure: kFileAlreadyExists when a file appeared without
  // `replace`) the files this call renamed are removed again when they
  // replaced nothing, and the temporaries are removed.
  void Commit(bool replace);
  // Closes the channels, ignoring failures, and removes the temporaries.
  void Abandon() noexcept;

 private:
  files::Channels& channels_;
  std::string folder_;
  std::vector<std::string> names_;      // in the folder
  std::vector<std::string> paths_;      // final
  std::vector<std::string> temporary_;  // this process's
  std::vector<int> channel_;
  std::vector<bool> mine_;  // temporary i was created here, not yet renamed
};

}  // namespace quintaro::driver
