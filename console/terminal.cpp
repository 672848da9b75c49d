// The full-screen backend: the screen model mirrored on an ncurses screen,
// with line editing for answers. The terminal is restored on every way out:
// RestoreTerminal (also at exit), Ctrl-C and fatal signals.
#include "console/terminal.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/texts.h"

// Must stand before the curses header: it keeps curses from defining short names such as move,
// clear and timeout as macros, which would rewrite the same names in C++ code.
#define NCURSES_NOMACROS 1
#include <curses.h>

namespace quintaro::console {

namespace {

// State the signal handlers use; written before the handlers are installed.
struct termios g_savedTermios;
// Filled once by AppendCapability during setup, so that a signal handler only has to write bytes
// that are already there. It is not null-terminated; g_resetLength says how much of it counts.
char g_resetSequence[512];
std::size_t g_resetLength = 0;
// 1 while there is a terminal to restore. Both RestoreFromSignal and RestoreTerminal clear it
// before they start, so whichever comes first does the work and the other returns at once.
volatile sig_atomic_t g_active = 0;
// Set by the first newterm that succeeds and not cleared afterwards, even when a later check in
// MakeTerminalConsole fails; a second call then returns nullptr.
SCREEN* g_screen = nullptr;

constexpr std::array kFatalSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT,
                                      SIGTERM, SIGHUP, SIGQUIT};

// Async-signal-safe: terminal modes back and the reset sequence written.
void RestoreFromSignal() {
  if (!g_active) return;
  g_active = 0;
  // endwin may not be called from a signal handler, while write and tcsetattr may. That is why the
  // sequence and the terminal modes are collected in advance.
  ssize_t ignored = write(STDOUT_FILENO, g_resetSequence, g_resetLength);
  (void)ignored;
  tcsetattr(STDIN_FILENO, TCSANOW, &g_savedTermios);
}

void OnInterrupt(int) {
  RestoreFromSignal();
  // _exit skips the atexit functions and the stdio flush, neither of which may run inside a signal
  // handler.
  _exit(kInterruptStatus);
}

void OnFatalSignal(int sig) {
  RestoreFromSignal();
  // The handler was installed with SA_RESETHAND | SA_NODEFER: raising the
  // signal again now takes its default action.
  raise(sig);
}

void InstallSignalHandlers() {
  struct sigaction interrupt {};
  interrupt.sa_handler = OnInterrupt;
  sigemptyset(&interrupt.sa_mask);
  sigaction(SIGINT, &interrupt, nullptr);

  struct sigaction fatal {};
  fatal.sa_handler = OnFatalSignal;
  sigemptyset(&fatal.sa_mask);
  fatal.sa_flags = SA_RESETHAND | SA_NODEFER;
  for (int sig : kFatalSignals) sigaction(sig, &fatal, nullptr);
}

// Adds one terminfo string to the reset sequence. tigetstr answers null for a capability the
// terminal lacks and -1 for a name that is not a string capability; both are passed over.
void AppendCapability(const char* name) {
  char* text = tigetstr(name);
  if (text == nullptr || text == reinterpret_cast<char*>(-1)) return;
  const std::size_t n = std::strlen(text);
  // A string that does not fit is left out whole, since half an escape sequence would garble the
  // terminal.
  if (g_resetLength + n > sizeof g_resetSequence) return;
  std::memcpy(g_resetSequence + g_resetLength, text, n);
  g_resetLength += n;
}

bool HasCapability(const char* name) {
  char* text = tigetstr(name);
  return text != nullptr && text != reinterpret_cast<char*>(-1);
}

// PC palette 0 to 7 as curses colours; 8 to 15 are the bright versions.
constexpr std::array<short, 8> kCursesColour = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,
                                                COLOR_CYAN,  COLOR_RED,     COLOR_MAGENTA,
                                                COLOR_YELLOW, COLOR_WHITE};
constexpr int kPaletteSize = 16;
constexpr int kBrightBit = 8;
// Example: kYellow is 14; 14 & 7 = 6 picks COLOR_YELLOW, which is 3, and the bright bit makes it 3
// + 8 = 11.
constexpr int kCursesBrightOffset = 8;

// Terminal updates are deferred: the item counter alone can write millions
// of times. The model reaches the terminal before input, on Flush, and
// otherwise at most this often.
constexpr long kRefreshIntervalNs = 50'000'000;
constexpr std::size_t kMaxAnswerLength = 255;
// How long curses waits after an ESC byte for the rest of a function key's sequence before it
// hands over a plain Escape.
constexpr int kEscapeDelayMs = 25;

constexpr int kKeyEscape = 27;
constexpr int kKeyEndOfInput = 4;  // Ctrl-D on an empty answer
constexpr int kKeyBackspaceAscii = 8;
constexpr int kKeyDeleteAscii = 127;
constexpr int kFirstPrintable = 32;
constexpr int kLastPrintable = 126;

// The monotonic clock does not jump when the time of day is set, so pauses and refresh intervals
// keep their length.
long NowNs() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1'000'000'000L + ts.tv_nsec;
}

class TerminalConsole : public Console {
 public:
  TerminalConsole() {
    // SetColours masks colours to 0 to 15, so no cell of the model equals this filler, and the
    // first Sync draws all 2000 cells.
    for (auto& row : shown_) row.fill(Cell{'\0', 0xFF, 0xFF});
    useColour_ = has_colors();
    if (useColour_) {
      start_color();
      manyColours_ = COLORS >= kPaletteSize;
    }
  }
  ~TerminalConsole() override { RestoreTerminal(); }

  // Every pass rebuilds the model from the snapshot plus the whole answer, so deleting, inserting
  // and scrolling need no undo. `cursor` is an index into the answer, from 0 to its size.
  std::optional<std::string> ReadLine(bool lineEndAfter) override {
    const ScreenModel saved = Screen();
    std::string answer;
    std::size_t cursor = 0;
    for (;;) {
      ShowEdit(saved, answer, cursor);
      const int key = getch();
      if (key == ERR) {
        Screen() = saved;
        return std::nullopt;
      }
      if (key == '\r' || key == '\n' || key == KEY_ENTER) break;
      switch (key) {
        case KEY_RESIZE:
          // Redraw leaves the cursor at the end of the text; ShowEdit on the next pass puts it
          // back at the edit position.
          Redraw();
          break;
        case KEY_BACKSPACE:
        case kKeyBackspaceAscii:
        case kKeyDeleteAscii:
          if (cursor > 0) answer.replace(--cursor, 1, "");
          break;
        case KEY_DC:
          if (cursor < answer.size()) answer.replace(cursor, 1, "");
          break;
        case KEY_LEFT:
          if (cursor > 0) --cursor;
          break;
        case KEY_RIGHT:
          if (cursor < answer.size()) ++cursor;
          break;
        case KEY_HOME:
          cursor = 0;
          break;
        case KEY_END:
          cursor = answer.size();
          break;
        case kKeyEscape:
          answer.clear();
          cursor = 0;
          break;
        case kKeyEndOfInput:
          if (answer.empty()) {
            Screen() = saved;
            return std::nullopt;
          }
          break;
        default:
          // Function keys have codes above 126, so those without a case of their own are dropped
          // here, as are control characters and keys beyond the length limit.
          if (key >= kFirstPrintable && key <= kLastPrintable &&
              answer.size() < kMaxAnswerLength) {
            answer.insert(cursor++, 1, static_cast<char>(key));
          }
          break;
      }
    }
    // The model still holds the answer as last edited, with any scrolling it caused. Without going
    // back to the snapshot, the answer would appear twice.
    Screen() = saved;
    Write(answer);
    if (lineEndAfter) LineEnd();
    Sync();
    return answer;
  }

  bool WaitKey() override {
    Sync();
    for (;;) {
      const int key = getch();
      // Reads block here, so ERR means that input has ended or failed, not that time ran out.
      if (key == ERR) return false;
      if (key == KEY_RESIZE) {
        Redraw();
        continue;
      }
      return true;
    }
  }

  void Pause(int milliseconds) override {
    Sync();
    // Fixed once, so that a resize, which wakes getch early, does not lengthen the pause. With 0
    // milliseconds the loop ends before any key is read.
    const long deadline = NowNs() + milliseconds * 1'000'000L;
    for (;;) {
      const long left = (deadline - NowNs()) / 1'000'000L;
      if (left <= 0) break;
      timeout(static_cast<int>(left));
      const int key = getch();
      if (key == KEY_RESIZE) {
        Redraw();
        continue;
      }
      break;  // a key (taken and dropped), the time is up, or no more input
    }
    // Back to blocking reads: ReadLine and WaitKey would take the ERR of a timeout for the end of
    // input.
    timeout(-1);
  }

  bool LiveProgress() const override { return true; }
  void Flush() override { Sync(); }

 protected:
  // New colours change no cell until something is written or cleared, so there is nothing to show
  // yet.
  void OnSetColours() override {}
  void OnClear() override { Changed(); }
  void OnLocate() override { Changed(); }
  void OnWrite(std::string_view) override { Changed(); }
  void OnLineEnd() override { Changed(); }

 private:
  // Draws at once if 50 ms have passed since the last Sync. Otherwise the change waits for a later
  // change, a read or Flush; no timer picks it up.
  void Changed() {
    const long now = NowNs();
    if (now - lastSync_ >= kRefreshIntervalNs) Sync();
  }

  // The model with the answer being edited, cursor at the edit position.
  void ShowEdit(const ScreenModel& saved, const std::string& answer, std::size_t cursor) {
    ScreenModel& screen = Screen();
    screen = saved;
    screen.Write(std::string_view(answer).substr(0, cursor));
    int row = screen.Row();
    const int column = screen.Column();
    const std::uint64_t scrolls = screen.ScrollCount();
    screen.Write(std::string_view(answer).substr(cursor));
    // Writing the rest of the answer may scroll the text before the cursor. If the cursor stood on
    // row 24 and the rest scrolls once, it belongs on row 23.
    row -= static_cast<int>(screen.ScrollCount() - scrolls);
    Sync(row < 1 ? 1 : row, column);
  }

  // Forgets what was drawn, so that each cell is sent again, and clearok makes the next refresh
  // repaint the terminal from blank.
  void Redraw() {
    for (auto& row : shown_) row.fill(Cell{'\0', 0xFF, 0xFF});
    clearok(stdscr, TRUE);
    Sync();
  }

  void Sync() { Sync(Screen().Row(), Screen().Column()); }

  // Hands curses only the cells that differ from shown_, then refreshes. The model counts from 1,
  // curses from 0.
  void Sync(int cursorRow, int cursorColumn) {
    const ScreenModel& screen = Screen();
    for (int r = 1; r <= kRows; ++r) {
      for (int c = 1; c <= kColumns; ++c) {
        const Cell& cell = screen.At(r, c);
        Cell& shown = shown_[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)];
        if (cell == shown) continue;
        shown = cell;
        const unsigned char ch = static_cast<unsigned char>(cell.ch);
        // Anything but printable ASCII shows as '?': a tab or line end given to curses would move
        // its cursor and upset the cell grid. The model keeps the real character.
        const chtype glyph = (ch >= kFirstPrintable && ch <= kLastPrintable) ? ch : '?';
        // The bottom-right cell reports an error as the cursor cannot move
        // past it, but the character is drawn.
        mvaddch(r - 1, c - 1, glyph | Attributes(cell.fg, cell.bg));
      }
    }
    // Has to follow the drawing, which leaves the curses cursor behind the last cell drawn.
    move(cursorRow - 1, cursorColumn - 1);
    refresh();
    lastSync_ = NowNs();
  }

  chtype Attributes(std::uint8_t fg, std::uint8_t bg) {
    if (!useColour_) return 0;
    chtype attrs = 0;
    short cfg = kCursesColour[fg & 7];
    short cbg = kCursesColour[bg & 7];
    if (manyColours_) {
      if (fg & kBrightBit) cfg = static_cast<short>(cfg + kCursesBrightOffset);
      if (bg & kBrightBit) cbg = static_cast<short>(cbg + kCursesBrightOffset);
    } else if (fg & kBrightBit) {
      // With fewer than 16 colours a bright foreground becomes bold, and a bright background shows
      // as its plain colour.
      attrs |= A_BOLD;
    }
    short& pair = pairs_[static_cast<std::size_t>(cfg)][static_cast<std::size_t>(cbg)];
    // Pairs are made on first use. 0 marks a combination without one, as pair 0 is the terminal's
    // default; once the pairs run out, further combinations show in that default.
    if (pair == 0 && nextPair_ < COLOR_PAIRS) {
      init_pair(nextPair_, cfg, cbg);
      pair = nextPair_++;
    }
    return attrs | static_cast<chtype>(COLOR_PAIR(pair));
  }

  std::array<std::array<Cell, kColumns>, kRows> shown_;
  std::array<std::array<short, kPaletteSize>, kPaletteSize> pairs_{};
  short nextPair_ = 1;
  bool useColour_ = false;
  bool manyColours_ = false;
  long lastSync_ = 0;
};

bool TerminalTooSmall() {
  struct winsize size {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return false;  // curses will tell
  return size.ws_col < kColumns || size.ws_row < kRows;
}

}  // namespace

std::unique_ptr<Console> MakeTerminalConsole() {
  if (g_screen != nullptr) return nullptr;  // one full screen per run
  // Checked before curses starts, so that the message lands on the untouched screen.
  if (TerminalTooSmall()) {
    std::fputs(kTerminalTooSmallText, stderr);
    return nullptr;
  }
  // Has to come before newterm, which changes the modes saved here. It also fails when standard
  // input is not a terminal.
  if (tcgetattr(STDIN_FILENO, &g_savedTermios) != 0) {
    std::fputs(kNoFullScreenText, stderr);
    return nullptr;
  }
  g_screen = newterm(nullptr, stdout, stdin);
  if (g_screen == nullptr) {
    std::fputs(kNoFullScreenText, stderr);
    return nullptr;
  }
  set_term(g_screen);
  if (!HasCapability("cup")) {
    endwin();
    std::fputs(kNoFullScreenText, stderr);
    return nullptr;
  }
  if (LINES < kRows || COLS < kColumns) {
    endwin();
    std::fputs(kTerminalTooSmallText, stderr);
    return nullptr;
  }
  // Unlike raw mode, cbreak still lets Ctrl-C raise SIGINT, which OnInterrupt relies on.
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  set_escdelay(kEscapeDelayMs);
  curs_set(1);

  g_resetLength = 0;
  // Attributes off, normal cursor, keypad mode off, and last the return from the alternate screen.
  AppendCapability("sgr0");
  AppendCapability("cnorm");
  AppendCapability("rmkx");
  AppendCapability("rmcup");
  // Set only when the saved modes and the reset sequence are complete, and before the handlers
  // that read them are installed.
  g_active = 1;
  InstallSignalHandlers();
  static bool atExitRegistered = false;
  if (!atExitRegistered) {
    std::atexit(RestoreTerminal);
    atExitRegistered = true;
  }
  return std::make_unique<TerminalConsole>();
}

void RestoreTerminal() {
  if (!g_active) return;
  g_active = 0;
  endwin();
  std::fflush(stdout);
}

}  // namespace quintaro::console
