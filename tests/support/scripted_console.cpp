// The scripted console: its transcript follows the line backend's rule of
// where a plain line ends.
#include "tests/support/scripted_console.h"

#include <utility>

#include "console/backends.h"

namespace quintaro::testsupport {

ScriptedConsole::ScriptedConsole(std::vector<std::string> lines, bool liveProgress)
    : lines_(std::move(lines)), liveProgress_(liveProgress) {}

// The answer is echoed with Write, as if it had been typed. Once the script has run out, nothing
// is echoed.
std::optional<std::string> ScriptedConsole::ReadLine(bool lineEndAfter) {
  if (next_ >= lines_.size()) return std::nullopt;
  std::string line = lines_[next_++];
  Write(line);
  if (lineEndAfter) LineEnd();
  return line;
}

// Uses up a whole script line and ignores its text, so a script needs one line for each key wait.
bool ScriptedConsole::WaitKey() {
  if (next_ >= lines_.size()) return false;
  ++next_;
  return true;
}

void ScriptedConsole::Pause(int /*milliseconds*/) {}

void ScriptedConsole::OnClear() {
  // A line that has already ended gets no second line end.
  if (lineOpen_) transcript_.push_back('\n');
  lineOpen_ = false;
  lastRow_ = Screen().Row();
  lastColumn_ = Screen().Column();
}

void ScriptedConsole::OnLocate() {
  // Compares the position after the last output or move with the new one, so the stored position
  // may be updated only after this test.
  if (lineOpen_ && console::MoveEndsLine(lastRow_, lastColumn_, Screen().Row(), Screen().Column())) {
    transcript_.push_back('\n');
    lineOpen_ = false;
  }
  lastRow_ = Screen().Row();
  lastColumn_ = Screen().Column();
}

void ScriptedConsole::OnWrite(std::string_view text) {
  transcript_.append(text);
  lineOpen_ = true;
  lastRow_ = Screen().Row();
  lastColumn_ = Screen().Column();
}

void ScriptedConsole::OnLineEnd() {
  transcript_.push_back('\n');
  lineOpen_ = false;
  lastRow_ = Screen().Row();
  lastColumn_ = Screen().Column();
}

}  // namespace quintaro::testsupport
