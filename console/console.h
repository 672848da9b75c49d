// The console every part of the program talks to. Output goes to the screen
// model and is mirrored by the backend (a terminal, or plain lines on
// standard output); input comes from the operator's keyboard or a script.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/screen.h"

namespace quintaro::console {

// Print zones are 14 columns wide and begin at columns 1, 15, 29, ...
constexpr int kPrintZoneWidth = 14;

class Console {
 public:
  virtual ~Console() = default;

  ScreenModel& Screen() { return screen_; }
  const ScreenModel& Screen() const { return screen_; }

  void SetColours(std::uint8_t fg, std::uint8_t bg);
  void Clear();
  void Locate(int row, int column);
  void Write(std::string_view text);
  void LineEnd();
  // Write(text) then LineEnd().
  void WriteLine(std::string_view text);
  // Blanks up to the start of the next 14-column print zone (columns 1, 15,
  // 29, ...), as a comma between printed values does; past the last zone of
  // the row the cursor goes to column 1 of the next row.
  void NextPrintZone();

  // Reads one answer line, echoed at the cursor (line editing on a terminal).
  // With lineEndAfter the cursor then moves to column 1 of the next row,
  // otherwise it stays on the answer's row. nullopt: the input has ended.
  virtual std::optional<std::string> ReadLine(bool lineEndAfter) = 0;
  // Waits for one key, not echoed. false: the input has ended.
  virtual bool WaitKey() = 0;
  // Waits up to `milliseconds` or until a key is pressed (the title pause).
  virtual void Pause(int milliseconds) = 0;
  // True when progress (the item counter) is shown as it changes; a scripted
  // run shows only the final value.
  virtual bool LiveProgress() const = 0;
  // Makes what the model holds visible now (a backend may defer updates).
  virtual void Flush() {}

 protected:
  // Backend mirrors, called after the model has been updated.
  virtual void OnSetColours() {}
  virtual void OnClear() {}
  virtual void OnLocate() {}
  virtual void OnWrite(std::string_view /*text*/) {}
  virtual void OnLineEnd() {}

 private:
  ScreenModel screen_;
};

}  // namespace quintaro::console
