// The command line: --help, --version and --crs FILE (tested with its own
// cases in crs_option_test.cpp) are the only options; anything else is
// refused before the dialogue starts.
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

TEST(Options, AnyOtherArgumentIsAUsageError) {
  for (const char* args : {"-h", "--verbose", "MAP", "--help --version", "--version x"}) {
    const Result r = RunProgram(args, true);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_NE(r.out.find("Usage: quintaro"), std::string::npos) << args;
    EXPECT_EQ(r.out.find("DORVA DATA BASE NAME"), std::string::npos) << args;
  }
}

TEST(Options, HelpOnAClosedOutputReportsFailure) {
  // A help text that cannot be written is not a success.
  const Result r = RunProgram("--help >/dev/full", true);
  EXPECT_EQ(r.status, 1);
}

}  // namespace
