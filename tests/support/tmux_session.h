// Drives a command in a detached tmux session of a fixed size, for tests of
// the full-screen program: keys in, pane text and cell colours out, and the
// command's exit status. Each session has its own tmux server (socket in a
// private temporary directory), killed when the object goes.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quintaro::testsupport {

class TempDir;

// Colours of a cell as PC palette numbers (0 black, 1 blue, ... 7 white,
// 8 to 15 bright); kDefaultColour is the terminal's default, kOtherColour a
// colour outside the 16 of the palette.
constexpr int kDefaultColour = -1;
constexpr int kOtherColour = -2;

struct CellColour {
  int fg = kDefaultColour;
  int bg = kDefaultColour;
  bool operator==(const CellColour&) const = default;
};

struct TmuxOptions {
  int columns = 80;
  int rows = 25;
  // TERM inside the session; empty: tmux-256color when its terminfo entry
  // exists, else screen.
  std::string term;
};

class TmuxSession {
 public:
  static constexpr std::chrono::milliseconds kDefaultWait{10000};

  // Starts `command` (a /bin/sh command line) in the session.
  explicit TmuxSession(const std::string& command, TmuxOptions options = {});
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // True when tmux started the session.
  bool Started() const { return started_; }

  // Types the text literally.
  void SendText(const std::string& text);
  // Sends tmux key names: "Enter", "Escape", "BSpace", "Left", "Home", "C-c".
  void SendKeys(const std::vector<std::string>& keys);

  // Polls the pane until `text` appears on it; false after `wait`.
  bool WaitForText(const std::string& text, std::chrono::milliseconds wait = kDefaultWait);
  // The pane's rows, each padded with blanks to the session's width.
  std::vector<std::string> Capture();
  // The colours of every cell, [row][column] from 0.
  std::vector<std::vector<CellColour>> CaptureColours();
  // Cursor position, row and column counted from 1.
  std::pair<int, int> Cursor();

  // The command's exit status once it has ended (a signal gives 128 + its
  // number); nullopt when it is still running after `wait`.
  std::optional<int> WaitForExit(std::chrono::milliseconds wait = kDefaultWait);

 private:
  std::string Tmux(const std::vector<std::string>& args);
  std::string CaptureRaw(bool withEscapes);

  std::unique_ptr<TempDir> dir_;
  std::string socket_;
  std::string statusFile_;
  TmuxOptions options_;
  bool started_ = false;
};

// Parses `capture-pane -e -p` output into cell colours (exposed for tests).
std::vector<std::vector<CellColour>> ParseCapturedColours(const std::string& captured,
                                                          int columns, int rows);

}  // namespace quintaro::testsupport
