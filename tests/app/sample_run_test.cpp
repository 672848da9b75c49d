// The built program in line mode: the bundled samples converted through
// standard input with their scripted answers, and the exit statuses of a
// script that ends too early.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using quintaro::testsupport::ReadFileBytes;
using quintaro::testsupport::TempDir;
using quintaro::testsupport::WriteFileBytes;

const fs::path kSamples = fs::path(QUINTARO_SOURCE_DIR) / "samples";
const fs::path kExpected = fs::path(QUINTARO_SOURCE_DIR) / "tests/app/expected";

struct LineRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the program in `dir` with `answers` (a file there) as standard input.
LineRun RunIn(const TempDir& dir, const std::string& answers) {
  const std::string command = "cd '" + dir.Path() + "' && '" + QUINTARO_BINARY +
                              "' < '" + answers + "' > run.out 2> run.err";
  const int w = std::system(command.c_str());
  LineRun r;
  r.status = WIFEXITED(w) ? WEXITSTATUS(w) : -1;
  r.out = ReadFileBytes(dir / "run.out");
  r.err = ReadFileBytes(dir / "run.err");
  return r;
}

// Copies every file of sample `name` (NAME.*) into `dir`.
void CopySample(const std::string& name, const TempDir& dir) {
  quintaro::testsupport::CopyFilesOfStem(kSamples.string(), name, dir.Path());
}

std::vector<std::string> SampleNames() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(kSamples)) {
    if (entry.path().extension() == ".answers") names.push_back(entry.path().stem().string());
  }
  return names;
}

TEST(SampleRun, EverySampleConvertsToItsExpectedFiles) {
  const std::vector<std::string> names = SampleNames();
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    TempDir dir;
    CopySample(name, dir);
    const LineRun r = RunIn(dir, name + ".answers");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.err, "");
    // Line mode: plain text, no escape sequences.
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
    EXPECT_NE(r.out.find("ENTER DORVA DATA BASE NAME: " + name + "\n"), std::string::npos)
        << r.out;
    for (const char* extension : {".DIG", ".ATT", ".SIT"}) {
      const std::string file = name + extension;
      ASSERT_TRUE(fs::exists(kExpected / file)) << file;
      EXPECT_EQ(ReadFileBytes(dir / file), ReadFileBytes(kExpected / file)) << file;
    }
  }
}

TEST(SampleRun, ScriptEndingEarlyStopsWithStatus2AndKeepsWhatWasWritten) {
  TempDir dir;
  CopySample("CARTE", dir);
  // The database name and five header answers: the input ends at the map
  // scale question.
  WriteFileBytes(dir / "short.answers",
                 "CARTE\r\nORG\r\nDATE\r\nNAME\r\nMAP\r\n01/01/90\r\n");
  const LineRun r = RunIn(dir, "short.answers");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("ENTER MAP SCALE"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;  // one line
  EXPECT_EQ(ReadFileBytes(dir / "CARTE.DIG"), "");
}

TEST(SampleRun, DecliningAnOverwriteEndsWithStatus0) {
  TempDir dir;
  CopySample("CARTE", dir);
  WriteFileBytes(dir / "CARTE.DIG", "KEEP\r\n");
  WriteFileBytes(dir / "no.answers", "CARTE\nno\n");
  const LineRun r = RunIn(dir, "no.answers");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadFileBytes(dir / "CARTE.DIG"), "KEEP\r\n");
  EXPECT_NE(r.out.find("A FILE WITH THE NAME OF CARTE.DIG ALREADY EXISTS"), std::string::npos);
}

}  // namespace
