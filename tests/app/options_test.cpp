// The command line: --help (or -h), --version, --crs FILE (tested with its
// own cases in crs_option_test.cpp) and --check (check_command_test.cpp)
// are the only options; anything else is refused before the dialogue
// starts, with a line that says what was wrong.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

struct Result {
  int status = -1;
  std::string out;
};

// Runs the program with `args` and no input; standard error goes to the
// captured output when `withStderr`.
Result RunProgram(const std::string& args, bool withStderr) {
  std::string cmd = std::string("'") + QUINTARO_BINARY + "' " + args + " </dev/null";
  cmd += withStderr ? " 2>&1" : " 2>/dev/null";
  Result r;
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return r;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  const int w = pclose(p);
  r.status = WIFEXITED(w) ? WEXITSTATUS(w) : -1;
  return r;
}

TEST(Options, VersionPrintsNameAndVersion) {
  const Result r = RunProgram("--version", false);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "quintaro 1.0.0\n");
}

TEST(Options, HelpDescribesScriptingAndExitStatuses) {
  const Result r = RunProgram("--help", false);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("Usage: quintaro", 0), 0u) << r.out;
  for (const char* part : {"NAME.NDX", "NAME.DIG", "NAME.ATT", "NAME.SIT", "line mode",
                           "quintaro < MAP.answers", "130", "quintaro --crs FILE"}) {
    EXPECT_NE(r.out.find(part), std::string::npos) << part;
  }
  // It is help only: no screen text of the converter.
  EXPECT_EQ(r.out.find("DORVA DATA BASE NAME"), std::string::npos);
}

TEST(Options, ShortHelpIsHelp) {
  EXPECT_EQ(RunProgram("-h", false).out, RunProgram("--help", false).out);
  EXPECT_EQ(RunProgram("-h", false).status, 0);
}

TEST(Options, HelpPointsToTheGdalDriver) {
  const Result r = RunProgram("--help", false);
  EXPECT_NE(r.out.find("ogrinfo NAME.NDX"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("--recursive"), std::string::npos) << r.out;
}

// Every wrong command line says what was wrong before the usage.
TEST(Options, AnyOtherArgumentIsAUsageErrorThatSaysWhatWasWrong) {
  const struct {
    const char* args;
    const char* said;
  } cases[] = {
      {"--verbose", "unknown argument '--verbose' (expected --check, --convert, --crs"},
      {"MAP", "unknown argument 'MAP'"},
      {"--help --version", "--help takes no argument, not '--version'"},
      {"-h x", "-h takes no argument, not 'x'"},
      {"--version x", "--version takes no argument, not 'x'"},
      {"--crs", "--crs needs a parameter FILE after it"},
      {"--crs a b", "--crs takes one FILE, not also 'b'"},
      {"--check", "--check: no database or folder named"},
      {"--check --kind", "--check: --kind needs G or C after it"},
      {"--check --kind X MAP", "--check: --kind takes G or C, not 'X'"},
      {"--check --fast MAP", "--check: unknown option '--fast'"},
  };
  for (const auto& c : cases) {
    const Result r = RunProgram(c.args, true);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_EQ(r.out.rfind(std::string("quintaro: ") + c.said, 0), 0u) << c.args << ": " << r.out;
    EXPECT_NE(r.out.find("Usage: quintaro"), std::string::npos) << c.args;
    EXPECT_EQ(r.out.find("DORVA DATA BASE NAME"), std::string::npos) << c.args;
  }
}

TEST(Options, HelpOnAClosedOutputReportsFailure) {
  // A help text that cannot be written is not a success.
  const Result r = RunProgram("--help >/dev/full", true);
  EXPECT_EQ(r.status, 1);
}

}  // namespace
