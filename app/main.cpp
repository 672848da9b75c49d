// quintaro: converts DORVA map databases into GRASS digit, attribute and
// site files.
#include <cstdio>

#include "console/backends.h"
#include "driver/driver.h"
#include "files/channels.h"

int main() {
  auto console = quintaro::console::MakeConsole();
  quintaro::files::Channels channels;
  const int status = quintaro::driver::RunConverter(*console, channels);
  quintaro::console::RestoreTerminal();
  return status;
}
