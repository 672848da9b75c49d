// A console for tests that keeps only the screen model: the answers and
// key waits of a run are given as lines.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace quintaro::testsupport {

// Answers and key waits are taken from `lines` in order; the input
// ends after the last one. Output lives only in the screen model, and a copy
// of every line written is kept in Transcript().
class ScriptedConsole : public console::Console {
 public:
  explicit ScriptedConsole(std::vector<std::string> lines, bool liveProgress = true);
  std::optional<std::string> ReadLine(bool lineEndAfter) override;
  bool WaitKey() override;
  void Pause(int milliseconds) override;
  bool LiveProgress() const override { return liveProgress_; }
  // The text written, as the line backend would print it.
  const std::string& Transcript() const { return transcript_; }
  std::size_t LinesLeft() const { return lines_.size() - next_; }

 protected:
  void OnClear() override;
  void OnLocate() override;
  void OnWrite(std::string_view text) override;
  void OnLineEnd() override;

 private:
  std::vector<std::string> lines_;
  std::size_t next_ = 0;
  bool liveProgress_;
  std::string transcript_;
  bool lineOpen_ = false;
  int lastRow_ = 1;
  int lastColumn_ = 1;
};

}  // namespace quintaro::testsupport
