// The output files: probed under the error trap, the question before an
// existing one is replaced, then created empty on their channels.
#include "driver/output_files.h"

#include "console/answers.h"
#include "driver/error_trap.h"
#include "driver/texts.h"

namespace quintaro::driver {

bool CreateOutputFile(RunState& run, const std::string& fileName, int channel) {
  files::Channels& channels = run.channels;
  console::Console& console = run.console;
  do {
    run.errorFlag = kOpened;
    ErrorTrap(run, OutputProbeTrap,
              [&] { channels.OpenForReading(channel, fileName); });
  } while (run.errorFlag == kRetry);

  if (run.errorFlag == kOpened) {
    channels.Close(channel);
    console.Locate(kFileMessageRow, 1);
    console.Write(texts::kFileExistsBefore);
    console.Write(fileName);
    console.Write(texts::kFileExistsAfter);
    console.Locate(kFileQuestionRow, 1);
    const std::string answer =
        console::AskText(console, texts::kContinuePrompt, /*lineEndAfter=*/false);
    // An empty answer, or one beginning with N (N, NO, n), keeps the file.
    if (answer.empty() || answer.front() == 'N' || answer.front() == 'n') {
      channels.CloseAll();
      return false;
    }
    channels.Delete(fileName);
  }
  channels.Close(channel);
  channels.OpenForWriting(channel, fileName);
  return true;
}

bool CreateOutputFiles(RunState& run, const exporter::MapOutput& output) {
  for (const exporter::OutputFile& file : output.Files()) {
    const std::string fileName = run.databaseName + std::string(file.extension);
    if (!CreateOutputFile(run, fileName, file.channel)) return false;
  }
  return true;
}

}  // namespace quintaro::driver
