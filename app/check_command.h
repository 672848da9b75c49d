// quintaro --check [OPTIONS] NAME|DIR...: triage of a shelf of databases.
// Each database is read through the same model as a conversion, with no
// screen, nothing created and nothing projected, and one line tells what
// its files hold and lack (app/check_text.h, app/check_json.h).
#pragma once

namespace quintaro::app {

// The status of a check: every database clean, one damaged (a file ends
// before a record that it should hold) and none worse, one that cannot be
// opened or read, whose files are unclear, or a folder that cannot be
// listed; a wrong command line.
constexpr int kCheckClean = 0;
constexpr int kCheckUnreadable = 1;
constexpr int kCheckWrongUsage = 2;
constexpr int kCheckDamaged = 3;

// The options and names that follow --check on the command line; returns
// the exit status. A wrong command line prints what was wrong and the
// usage on standard error.
int CheckDatabases(int argc, char** argv);

}  // namespace quintaro::app
