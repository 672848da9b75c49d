// The line backend and the choice of backend at start-up.
#include "console/backends.h"

#include <unistd.h>

#include "console/terminal.h"

namespace quintaro::console {

bool MoveEndsLine(int fromRow, int fromColumn, int toRow, int toColumn) {
  return toRow != fromRow || toColumn < fromColumn;
}

namespace {

constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kDelete = 0x7F;

class LineConsole : public Console {
 public:
  LineConsole(std::FILE* in, std::FILE* out)
      : in_(in), out_(out), inputEchoed_(isatty(fileno(in)) != 0) {}
  // The last line of a run is ended, so that a shell prompt does not follow
  // it on the same line.
  ~LineConsole() override {
    if (open_) std::fputc('\n', out_);
    std::fflush(out_);
  }

  std::optional<std::string> ReadLine(bool lineEndAfter) override {
    std::fflush(out_);
    std::optional<std::string> line = ReadInputLine();
    if (!line) return std::nullopt;
    // A terminal has already shown the typed line and its line end: the
    // echo then goes to the model only.
    silent_ = inputEchoed_;
    Write(*line);
    if (lineEndAfter) LineEnd();
    silent_ = false;
    if (inputEchoed_) open_ = false;
    return line;
  }

  bool WaitKey() override {
    std::fflush(out_);
    return ReadInputLine().has_value();
  }

  void Pause(int /*milliseconds*/) override { std::fflush(out_); }
  bool LiveProgress() const override { return false; }
  void Flush() override { std::fflush(out_); }

 protected:
  void OnClear() override {
    EndOpenLine();
    Track();
  }
  void OnLocate() override {
    if (open_ && MoveEndsLine(row_, column_, Screen().Row(), Screen().Column())) EndOpenLine();
    Track();
  }
  void OnWrite(std::string_view text) override {
    if (!silent_) {
      // Plain lines carry no control bytes: one echoed from an answer (an
      // escape, a NUL) is shown as "?", as the terminal shows it.
      for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        std::fputc(byte < kFirstPrintable || byte == kDelete ? '?' : ch, out_);
      }
    }
    open_ = true;
    Track();
  }
  void OnLineEnd() override {
    if (!silent_) std::fputc('\n', out_);
    open_ = false;
    Track();
  }

 private:
  // One line of input without its LF or CR LF; nullopt at the end of input.
  std::optional<std::string> ReadInputLine() {
    std::string line;
    int c = 0;
    bool any = false;
    while ((c = std::getc(in_)) != EOF) {
      any = true;
      if (c == '\n') break;
      line.push_back(static_cast<char>(c));
    }
    if (!any) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
  }
  void EndOpenLine() {
    if (open_) std::fputc('\n', out_);
    open_ = false;
  }
  void Track() {
    row_ = Screen().Row();
    column_ = Screen().Column();
  }

  std::FILE* in_;
  std::FILE* out_;
  bool inputEchoed_;
  bool silent_ = false;
  bool open_ = false;
  int row_ = 1;
  int column_ = 1;
};

}  // namespace

std::unique_ptr<Console> MakeLineConsole(std::FILE* in, std::FILE* out) {
  return std::make_unique<LineConsole>(in, out);
}

std::unique_ptr<Console> MakeConsole() {
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
    if (std::unique_ptr<Console> terminal = MakeTerminalConsole()) return terminal;
  }
  return MakeLineConsole(stdin, stdout);
}

}  // namespace quintaro::console
