/*
 * Runs a command in a detached tmux session of its own, so that tests can type into a real
 * terminal and look at its screen. The constructor starts the server with a socket, configuration
 * and status file in a temporary directory; the other calls are separate tmux commands sent over
 * that socket. Screen contents come back as captured text, and ParseCapturedColours turns the
 * colour escapes in it into a grid of cells. Since the session works on its own, the two Wait
 * methods poll until the screen or the status file shows what is expected.
 */
#include "tests/support/tmux_session.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/temp_dir.h"

namespace quintaro::testsupport {

namespace {

constexpr std::chrono::milliseconds kPollInterval{50};

// Nothing is special to the shell between single quotes except the quote itself, which is written
// by closing, adding an escaped quote and opening again: it's becomes 'it'\''s'.
std::string ShellQuote(const std::string& s) {
  std::string q = "'";
  for (char c : s) {
    if (c == '\'') {
      q += "'\\''";
    } else {
      q += c;
    }
  }
  return q + "'";
}

// Runs a command line, returns its standard output.
std::string RunCapture(const std::string& commandLine) {
  std::string out;
  if (FILE* p = ::popen(commandLine.c_str(), "r")) {
    std::array<char, 4096> buf;
    std::size_t n = 0;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    ::pclose(p);
  }
  return out;
}

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// Looks for the terminfo entry in the subdirectory named by its first letter, and falls back to
// screen where none of the directories has it.
std::string DefaultTerm() {
  for (const char* dir : {"/lib/terminfo", "/usr/share/terminfo", "/etc/terminfo"}) {
    if (Exists(std::string(dir) + "/t/tmux-256color")) return "tmux-256color";
  }
  return "screen";
}

// ANSI colour numbers 0 to 7 (red is 1) as PC palette numbers (blue is 1).
constexpr std::array<int, 8> kAnsiToPc = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr int kBrightBit = 8;
constexpr int kPaletteSize = 16;

// Swaps the red and blue bits and keeps the bright bit: ANSI 9, bright red, is 8 | 4 = 12.
// Negative values pass through unchanged, and palette numbers from 16 up become kOtherColour.
int PcColour(int ansi) {
  if (ansi < 0) return ansi;
  if (ansi >= kPaletteSize) return kOtherColour;
  return (ansi & kBrightBit) | kAnsiToPc[static_cast<std::size_t>(ansi & 7)];
}

struct SgrState {
  int fg = kDefaultColour;  // ANSI numbering until the cell is stored
  int bg = kDefaultColour;
  bool bold = false;

  CellColour Cell() const {
    CellColour c{PcColour(fg), PcColour(bg)};
    // Bold shows as the bright variant of the eight basic colours, so bold ANSI 1 gives 4 | 8 =
    // 12. The test is on the ANSI number; a default or already bright foreground stays as it is.
    if (bold && fg >= 0 && fg < kBrightBit) c.fg |= kBrightBit;
    return c;
  }

  // Takes the parameters of one colour sequence in order, since a later one may undo an earlier
  // one. An empty list is a reset, as in ESC [ m. Codes it does not know are skipped.
  void Apply(const std::vector<int>& params) {
    if (params.empty()) *this = SgrState{};
    for (std::size_t i = 0; i < params.size(); ++i) {
      const int p = params[i];
      if (p == 0) {
        *this = SgrState{};
      } else if (p == 1) {
        bold = true;
      } else if (p == 22) {
        bold = false;
      } else if (p >= 30 && p <= 37) {
        fg = p - 30;
      } else if (p == 39) {
        fg = kDefaultColour;
      } else if (p >= 40 && p <= 47) {
        bg = p - 40;
      } else if (p == 49) {
        bg = kDefaultColour;
      } else if (p >= 90 && p <= 97) {
        fg = p - 90 + kBrightBit;
      } else if (p >= 100 && p <= 107) {
        bg = p - 100 + kBrightBit;
      } else if ((p == 38 || p == 48) && i + 1 < params.size()) {
        int value = kOtherColour;
        if (params[i + 1] == 5 && i + 2 < params.size()) {
          value = params[i + 2];
          i += 2;
        } else if (params[i + 1] == 2) {
          i += 4;
        }
        (p == 38 ? fg : bg) = value;
      }
    }
  }
};

}  // namespace

// The result has exactly the given rows and columns, whatever the capture holds.
std::vector<std::vector<CellColour>> ParseCapturedColours(const std::string& captured,
                                                          int columns, int rows) {
  std::vector<std::vector<CellColour>> cells;
  std::istringstream lines(captured);
  std::string line;
  // Kept outside the loop because attributes set on one line stay in force on the next.
  SgrState state;
  while (static_cast<int>(cells.size()) < rows && std::getline(lines, line)) {
    std::vector<CellColour> row;
    for (std::size_t i = 0; i < line.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(line[i]);
      if (c == 0x1b && i + 1 < line.size() && line[i + 1] == '[') {
        std::size_t j = i + 2;
        std::vector<int> params;
        int value = 0;
        bool any = false;
        for (; j < line.size(); ++j) {
          const char d = line[j];
          if (d >= '0' && d <= '9') {
            value = value * 10 + (d - '0');
            any = true;
          } else if (d == ';') {
            // An empty parameter counts as 0, so ;31 gives 0 and 31: a reset, then red.
            params.push_back(value);
            value = 0;
            any = false;
          } else {
            break;
          }
        }
        if (any) params.push_back(value);
        // Sequences with another final byte are skipped without effect. j stands on the final
        // byte, and the loop's ++i steps past it.
        if (j < line.size() && line[j] == 'm') state.Apply(params);
        i = j;
        continue;
      }
      // Only the first byte of a character makes a cell, so a character of several bytes counts
      // once.
      if ((c & 0xC0) == 0x80) continue;  // inside a UTF-8 character
      row.push_back(state.Cell());
    }
    // Blank cells at the end of a row are left out of the capture; they
    // carry the attributes in force at the row's end.
    row.resize(static_cast<std::size_t>(columns), state.Cell());
    cells.push_back(std::move(row));
  }
  // Rows missing from the capture are filled with default cells.
  cells.resize(static_cast<std::size_t>(rows),
               std::vector<CellColour>(static_cast<std::size_t>(columns)));
  return cells;
}

TmuxSession::TmuxSession(const std::string& command, TmuxOptions options)
    : dir_(std::make_unique<TempDir>()), options_(std::move(options)) {
  if (options_.term.empty()) options_.term = DefaultTerm();
  // A socket of its own gives each session a separate server, apart from any tmux the user is
  // running.
  socket_ = *dir_ / "tmux.socket";
  statusFile_ = *dir_ / "status";
  const std::string config = *dir_ / "tmux.conf";
  {
    std::ofstream conf(config);
    conf << "set -g status off\n"
         << "set -g escape-time 0\n"
         << "set -g default-shell /bin/sh\n"
         << "set -g default-terminal " << options_.term << "\n";
  }
  // The outer shell survives Ctrl-C to record the status; the command gets
  // the default signal actions.
  const std::string wrapped = "trap : INT QUIT\n/bin/sh -c " + ShellQuote(command) +
                              "\necho $? > " + ShellQuote(statusFile_ + ".part") +
                              " && mv " + ShellQuote(statusFile_ + ".part") + " " +
                              ShellQuote(statusFile_) +
                              // The pane stays alive: a pty that closes at
                              // once can lose the command's last output.
                              "\nexec sleep 2147483647";
  const std::string line = "tmux -S " + ShellQuote(socket_) + " -f " + ShellQuote(config) +
                           " new-session -d -s main -x " + std::to_string(options_.columns) +
                           " -y " + std::to_string(options_.rows) + " " +
                           ShellQuote(wrapped) + " 2>&1; echo \"rc=$?\"";
  // RunCapture returns only the output, so the shell prints the exit status of tmux as part of it.
  const std::string result = RunCapture(line);
  started_ = result.find("rc=0") != std::string::npos;
}

// The pane's closing sleep would keep the server alive, so it is killed here. This body runs
// before dir_ is destroyed, while the socket still exists.
TmuxSession::~TmuxSession() {
  if (started_) RunCapture("tmux -S " + ShellQuote(socket_) + " kill-server 2>/dev/null");
}

// Every argument is quoted, so it reaches tmux as one word. Errors are discarded; a failed command
// shows only in its missing output.
std::string TmuxSession::Tmux(const std::vector<std::string>& args) {
  std::string line = "tmux -S " + ShellQuote(socket_);
  for (const std::string& a : args) {
    line += ' ';
    line += ShellQuote(a);
  }
  return RunCapture(line + " 2>/dev/null");
}

void TmuxSession::SendText(const std::string& text) {
  // With -l the text is typed literally: Enter would be five letters, not the key.
  Tmux({"send-keys", "-t", "main", "-l", text});
}

// Without -l tmux looks the words up as key names, such as Enter or C-c.
void TmuxSession::SendKeys(const std::vector<std::string>& keys) {
  std::vector<std::string> args = {"send-keys", "-t", "main"};
  args.insert(args.end(), keys.begin(), keys.end());
  Tmux(args);
}

std::string TmuxSession::CaptureRaw(bool withEscapes) {
  // -N keeps the blanks at the end of a row, and -e adds the escape sequences for colours and
  // attributes.
  return Tmux(withEscapes ? std::vector<std::string>{"capture-pane", "-p", "-N", "-e", "-t", "main"}
                          : std::vector<std::string>{"capture-pane", "-p", "-N", "-t", "main"});
}

std::vector<std::string> TmuxSession::Capture() {
  std::istringstream lines(CaptureRaw(false));
  std::vector<std::string> rows;
  std::string line;
  while (static_cast<int>(rows.size()) < options_.rows && std::getline(lines, line)) {
    line.resize(static_cast<std::size_t>(options_.columns), ' ');
    rows.push_back(line);
  }
  rows.resize(static_cast<std::size_t>(options_.rows),
              std::string(static_cast<std::size_t>(options_.columns), ' '));
  return rows;
}

std::vector<std::vector<CellColour>> TmuxSession::CaptureColours() {
  return ParseCapturedColours(CaptureRaw(true), options_.columns, options_.rows);
}

std::pair<int, int> TmuxSession::Cursor() {
  std::istringstream in(Tmux({"display-message", "-p", "-t", "main", "#{cursor_y} #{cursor_x}"}));
  int row = -1;
  int column = -1;
  in >> row >> column;
  // tmux counts from 0, the screen model here from 1. Without an answer from tmux the result is
  // {0, 0}, which is no valid position.
  return {row + 1, column + 1};
}

// Looks at least once, even with a wait of zero. The rows are joined by line ends, so a text that
// wraps onto a second row is not found.
bool TmuxSession::WaitForText(const std::string& text, std::chrono::milliseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    if (CaptureRaw(false).find(text) != std::string::npos) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
}

std::optional<int> TmuxSession::WaitForExit(std::chrono::milliseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    // The status is written under another name and then moved here, so a file that exists is
    // already complete.
    if (Exists(statusFile_)) {
      std::ifstream in(statusFile_);
      int status = -1;
      if (in >> status) return status;
    }
    // A session that never started cannot produce a status, so there is no point in waiting for
    // the deadline.
    if (!started_ || std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(kPollInterval);
  }
}

}  // namespace quintaro::testsupport
