// The title screen: colours, the title and the disclaimer, the pause.
#include "driver/title_screen.h"

#include "driver/texts.h"

namespace quintaro::driver {

void ShowTitleScreen(console::Console& console) {
  // The screen model has no function-key legend, so row 25 is free already;
  // the point buffer is part of the run's state and starts at 0.0.
  console.SetColours(kTextForeground, kTextBackground);
  console.Clear();
  for (const texts::TitleLine& line : texts::kTitleLines) {
    console.Locate(line.row, line.column);
    console.Write(line.text);
    if (line.lineEnd) console.LineEnd();
  }
  console.Flush();
  console.Pause(kTitlePauseMilliseconds);
}

}  // namespace quintaro::driver
