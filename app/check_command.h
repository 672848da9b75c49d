// quintaro --check [--json] [--kind G|C] NAME...: triage of a shelf of
// databases. Each database is read through the same model as a
// conversion, with no screen, nothing created and nothing projected, and
// one line tells what its files hold and lack.
#pragma once

namespace quintaro::app {

// The status of a check: every database clean, one damaged (a file ends
// before a record that it should hold), one that cannot be opened or read.
constexpr int kCheckClean = 0;
constexpr int kCheckUnreadable = 1;
constexpr int kCheckDamaged = 3;

// The options and names that follow --check on the command line; returns
// the exit status. A wrong option prints the usage on standard error and
// returns 2.
int CheckDatabases(int argc, char** argv);

}  // namespace quintaro::app
