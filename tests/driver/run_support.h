// Whole runs of the converter against the screen model, for the driver
// tests: a scripted console, a fresh directory for the databases and the
// files a run leaves behind.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/driver.h"
#include "files/channels.h"
#include "tests/support/dorva_writer.h"
#include "tests/support/scripted_console.h"
#include "tests/support/temp_dir.h"

namespace quintaro::drivertest {

// The answers of the digit-file and site-file header dialogues.
inline std::vector<std::string> HeaderAnswers() {
  return {"NORTHFIELD", "03/04/89", "RB", "TEST MAP", "01/02/89", "500",
          "NOTHING",    "13",       "SITES", "TEST SITES"};
}

// `lines` followed by the header answers.
inline std::vector<std::string> WithHeaders(std::vector<std::string> lines) {
  for (std::string& answer : HeaderAnswers()) lines.push_back(std::move(answer));
  return lines;
}

inline std::vector<std::string> Concat(
    std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// A scripted console that can act between key waits (the operator fixing
// something before pressing the key).
class OperatorConsole : public testsupport::ScriptedConsole {
 public:
  using ScriptedConsole::ScriptedConsole;
  std::function<void()> beforeKey;
  bool WaitKey() override {
    if (beforeKey) beforeKey();
    return ScriptedConsole::WaitKey();
  }
};

struct RunResult {
  int status = -1;
  std::unique_ptr<OperatorConsole> console;
  std::string stderrText;

  std::string Row(int row) const { return console->Screen().RowText(row); }
  // A row without its trailing blanks.
  std::string RowTrimmed(int row) const {
    std::string text = Row(row);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
  const std::string& Transcript() const { return console->Transcript(); }
  bool TranscriptHasLine(const std::string& line) const {
    const std::string& t = Transcript();
    const std::string framed = "\n" + line + "\n";
    return ("\n" + t + "\n").find(framed) != std::string::npos;
  }
};

class DriverRun : public ::testing::Test {
 protected:
  testsupport::TempDir dir;
  files::FaultHook faultHook;
  std::function<void()> beforeKey;

  std::string Base(const std::string& name) const { return dir / name; }
  std::string File(const std::string& name) const { return dir / name; }

  RunResult Run(std::vector<std::string> lines) {
    RunResult result;
    result.console = std::make_unique<OperatorConsole>(std::move(lines));
    result.console->beforeKey = beforeKey;
    files::Channels channels;
    if (faultHook) channels.SetFaultHook(faultHook);
    ::testing::internal::CaptureStderr();
    result.status = driver::RunConverter(*result.console, channels);
    result.stderrText = ::testing::internal::GetCapturedStderr();
    return result;
  }

  std::string Read(const std::string& name) const {
    return testsupport::ReadFileBytes(File(name));
  }
  bool Exists(const std::string& name) const {
    return testsupport::FileExists(File(name));
  }
  // The names in the directory.
  std::vector<std::string> Entries() const;
};

// A small Cartesian map: corners (100, 200) to (300.5, 400), a line of two
// points and a site.
testsupport::DorvaDatabase SmallCartesianMap();

}  // namespace quintaro::drivertest
