// The console's own part of every backend: the screen model kept up to date
// before each backend hook, and the print zones.
#include "console/console.h"

namespace quintaro::console {

void Console::SetColours(std::uint8_t fg, std::uint8_t bg) {
  screen_.SetColours(fg, bg);
  OnSetColours();
}

void Console::Clear() {
  screen_.Clear();
  OnClear();
}

void Console::Locate(int row, int column) {
  screen_.Locate(row, column);
  OnLocate();
}

void Console::Write(std::string_view text) {
  if (text.empty()) return;
  screen_.Write(text);
  OnWrite(text);
}

void Console::LineEnd() {
  screen_.LineEnd();
  OnLineEnd();
}

void Console::WriteLine(std::string_view text) {
  Write(text);
  LineEnd();
}

void Console::NextPrintZone() {
  static constexpr std::string_view kBlanks = "              ";
  static_assert(kBlanks.size() == kPrintZoneWidth);
  const int column = screen_.Column();
  const int next = ((column - 1) / kPrintZoneWidth + 1) * kPrintZoneWidth + 1;
  if (next > kColumns) {
    LineEnd();
    return;
  }
  Write(kBlanks.substr(0, static_cast<std::size_t>(next - column)));
}

}  // namespace quintaro::console
