// quintaro --convert against the dialogue: every bundled sample converted
// from its answers given as --set and as a header file gives the dialogue's
// bytes, with standard input holding answers that are never read; the exit
// statuses and messages of the program itself.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using quintaro::testsupport::ReadFileBytes;
using quintaro::testsupport::SplitCrLf;
using quintaro::testsupport::TempDir;
using quintaro::testsupport::WriteFileBytes;

const fs::path kSamples = fs::path(QUINTARO_SOURCE_DIR) / "samples";
const char* const kKeys[] = {"organization", "digit_date", "digit_name", "map_name",
                             "map_date",     "map_scale",  "other_info", "zone",
                             "site_name",    "site_description"};
const char* const kExtensions[] = {".DIG", ".ATT", ".SIT"};

struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
  off_t inputReadTo = -1;  // where standard input stood after the run
};

// Runs the program in `dir` with `args` and the file `input` there as
// standard input.
ProgramRun RunProgram(const TempDir& dir, const std::vector<std::string>& args,
               const std::string& input) {
  const int in = ::open((dir / input).c_str(), O_RDONLY);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int out = ::open((dir / "run.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open((dir / "run.err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0 || ::chdir(dir.Path().c_str()) != 0) ::_exit(126);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    std::vector<char*> argv = {const_cast<char*>(QUINTARO_BINARY)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(QUINTARO_BINARY, argv.data());
    ::_exit(127);
  }
  ProgramRun r;
  int w = 0;
  if (pid > 0 && ::waitpid(pid, &w, 0) == pid && WIFEXITED(w)) r.status = WEXITSTATUS(w);
  // The descriptor shares its offset with the child's standard input.
  r.inputReadTo = ::lseek(in, 0, SEEK_CUR);
  ::close(in);
  r.out = ReadFileBytes(dir / "run.out");
  r.err = ReadFileBytes(dir / "run.err");
  return r;
}

// Copies every file of sample `name` (NAME.*) into `dir`.
void CopySample(const std::string& name, const TempDir& dir) {
  quintaro::testsupport::CopyFilesOfStem(kSamples.string(), name, dir.Path());
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end = text.find('\n'); end != std::string::npos;
       end = text.find('\n', start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// Whether every line of `part` is a line of `whole`, in the same order.
bool LinesInOrder(const std::vector<std::string>& part, const std::vector<std::string>& whole) {
  std::size_t at = 0;
  for (const std::string& line : part) {
    while (at < whole.size() && whole[at] != line) ++at;
    if (at == whole.size()) return false;
    ++at;
  }
  return true;
}

TEST(Convert, EverySampleGivesTheDialoguesBytesFromTheSameAnswers) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(kSamples)) {
    if (entry.path().extension() == ".answers") names.push_back(entry.path().stem().string());
  }
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    // The answers file: the name, the parameter file of a geodetic sample,
    // the ten header answers, the empty name that ends the run.
    const std::vector<std::string> answers = Lines(ReadFileBytes(kSamples / (name + ".answers")));
    const bool geodetic = fs::exists(kSamples / (name + ".prj"));
    const std::size_t first = geodetic ? 2 : 1;
    ASSERT_EQ(answers.size(), first + 11);
    std::vector<std::string> sets;
    std::string header = "# " + name + "'s header answers\r\n\r\n";
    for (std::size_t i = 0; i < 10; ++i) {
      sets.insert(sets.end(), {"--set", std::string(kKeys[i]) + "=" + answers[first + i]});
      header += std::string(kKeys[i]) + "=" + answers[first + i] + "\r\n";
    }
    std::vector<std::string> common = {name};
    if (geodetic) common.insert(common.end(), {"--parameters", answers[1]});

    TempDir dialogue, bySet, byHeader;
    for (const TempDir* dir : {&dialogue, &bySet, &byHeader}) CopySample(name, *dir);
    const ProgramRun asked = RunProgram(dialogue, {}, name + ".answers");
    ASSERT_EQ(asked.status, 0) << asked.err;
    std::vector<std::string> setArgs = {"--convert"};
    setArgs.insert(setArgs.end(), sets.begin(), sets.end());
    setArgs.insert(setArgs.end(), common.begin(), common.end());
    // Standard input holds the answers: none is taken.
    const ProgramRun set = RunProgram(bySet, setArgs, name + ".answers");
    WriteFileBytes(byHeader / "header.txt", header);
    std::vector<std::string> headerArgs = {"--convert", "--header", "header.txt"};
    headerArgs.insert(headerArgs.end(), common.begin(), common.end());
    const ProgramRun file = RunProgram(byHeader, headerArgs, name + ".answers");
    for (const ProgramRun* r : {&set, &file}) {
      EXPECT_EQ(r->status, 0) << r->err;
      EXPECT_EQ(r->err, "");
      EXPECT_EQ(r->inputReadTo, 0);
    }
    for (const char* extension : kExtensions) {
      const std::string expected = ReadFileBytes(dialogue / (name + extension));
      EXPECT_EQ(ReadFileBytes(bySet / (name + extension)), expected) << extension;
      EXPECT_EQ(ReadFileBytes(byHeader / (name + extension)), expected) << extension;
    }
    // The lines the dialogue showed for the conversion, then the summary.
    EXPECT_EQ(file.out, set.out);
    std::vector<std::string> shown = Lines(set.out);
    ASSERT_GE(shown.size(), 5u) << set.out;
    EXPECT_EQ(shown.back().rfind(name + ": ", 0), 0u) << shown.back();
    EXPECT_NE(shown.back().find(" ITEMS, "), std::string::npos) << shown.back();
    shown.pop_back();
    EXPECT_TRUE(LinesInOrder(shown, Lines(asked.out))) << set.out;
  }
}

TEST(Convert, ExitStatusesAndMessagesOfTheProgram) {
  TempDir dir;
  CopySample("CARTE", dir);
  WriteFileBytes(dir / "empty", "");
  const ProgramRun usage = RunProgram(dir, {"--convert"}, "empty");
  EXPECT_EQ(usage.status, 2);
  EXPECT_EQ(usage.err.rfind("quintaro: --convert: no database name\nUsage: quintaro --convert", 0),
            0u)
      << usage.err;
  const ProgramRun refused =
      RunProgram(dir, {"--convert", "--set", "zone=99999", "CARTE"}, "empty");
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err, "quintaro: --convert: zone (--set): refused: a number too large for "
                         "the field (\"Overflow\")\n");
  EXPECT_EQ(refused.out, "");
  EXPECT_FALSE(fs::exists(fs::path(dir.Path()) / "CARTE.DIG"));

  const ProgramRun converted = RunProgram(dir, {"--convert", "CARTE"}, "empty");
  EXPECT_EQ(converted.status, 0) << converted.err;
  EXPECT_EQ(Lines(converted.out).back(),
            "CARTE: 10 ITEMS, 25 POINTS WRITTEN, 0 POINTS REFUSED, NO DAMAGE");
  const ProgramRun again = RunProgram(dir, {"--convert", "CARTE"}, "empty");
  EXPECT_EQ(again.status, 2);
  EXPECT_EQ(again.err, "quintaro: --convert: CARTE.DIG, CARTE.ATT, CARTE.SIT already exist "
                       "(--replace replaces them)\n");

  // A database cut short: its files hold what it held, status 3.
  fs::resize_file(fs::path(dir.Path()) / "CARTE.LSF", 100);
  const ProgramRun damaged = RunProgram(dir, {"--convert", "--replace", "CARTE"}, "empty");
  EXPECT_EQ(damaged.status, 3) << damaged.err;
  EXPECT_NE(damaged.out.find("POINTS IN THE COORDINATE FILE\n"), std::string::npos);
  EXPECT_NE(Lines(damaged.out).back().find("DAMAGE: "), std::string::npos);
  EXPECT_EQ(damaged.err, "");
  EXPECT_GT(SplitCrLf(ReadFileBytes(dir / "CARTE.DIG")).size(), 14u);

  const ProgramRun help = RunProgram(dir, {"--help"}, "empty");
  EXPECT_NE(help.out.find("quintaro --convert [--parameters FILE]"), std::string::npos);
}

}  // namespace
