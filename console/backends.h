// Console backends: the full-screen terminal (ncurses) and plain lines for
// scripted runs, plus a scripted console for tests that keeps only the model.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"

namespace quintaro::console {

// The terminal backend when standard input and output are both terminals of
// at least 80x25 (saying so in one line when the terminal is too small), the
// line backend otherwise.
std::unique_ptr<Console> MakeConsole();

// Restores the terminal if the full-screen backend is active; safe to call
// from any way out, more than once.
void RestoreTerminal();

// Plain lines: what the screen receives goes to `out` as lines in the order
// written; each answer and each key wait takes one line of `in`.
std::unique_ptr<Console> MakeLineConsole(std::FILE* in, std::FILE* out);

// For tests: answers and key waits are taken from `lines` in order; the input
// ends after the last one. Output lives only in the screen model, and a copy
// of every line written is kept in Transcript().
class ScriptedConsole : public Console {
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

}  // namespace quintaro::console
