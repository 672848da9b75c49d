// Whole runs of the built program for the fault tests: run it in a
// directory with given standard input (optionally under a file-size limit),
// and check what it leaves behind.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/dorva_writer.h"
#include "tests/support/temp_dir.h"

namespace quintaro::faulttest {

struct ProgramRun {
  int status = -1;  // exit status; 128 + signal when killed
  std::string out;
  std::string err;
};

// Runs the program in `dir` with `input` as its standard input (line mode),
// standard output and error to files there. `fileSizeLimit` sets
// RLIMIT_FSIZE in the child.
inline ProgramRun RunProgram(const std::string& dir, std::string_view input,
                             std::optional<rlim_t> fileSizeLimit = std::nullopt) {
  const std::string in = dir + "/run.in", out = dir + "/run.out", err = dir + "/run.err";
  testsupport::WriteFileBytes(in, input);
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    const int i = ::open(in.c_str(), O_RDONLY);
    const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (i < 0 || o < 0 || e < 0) ::_exit(126);
    ::dup2(i, 0);
    ::dup2(o, 1);
    ::dup2(e, 2);
    if (fileSizeLimit) {
      const rlimit limit{*fileSizeLimit, *fileSizeLimit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ::execl(QUINTARO_BINARY, QUINTARO_BINARY, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ProgramRun run;
  int w = 0;
  if (pid > 0 && ::waitpid(pid, &w, 0) == pid) {
    run.status = WIFEXITED(w) ? WEXITSTATUS(w) : 128 + WTERMSIG(w);
  }
  run.out = testsupport::ReadFileBytes(out);
  run.err = testsupport::ReadFileBytes(err);
  return run;
}

// One answer per line.
inline std::string Script(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// A "nan" or "inf" word in any case, or a "*" fill (how a number that is
// not finite would show); "" when there is none.
inline std::string NonFiniteFault(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  auto letter = [&](std::size_t i) {
    return i < lower.size() && std::isalpha(static_cast<unsigned char>(lower[i]));
  };
  for (std::string_view word : {"nan", "inf"}) {
    for (std::size_t at = lower.find(word); at != std::string::npos;
         at = lower.find(word, at + 1)) {
      if ((at == 0 || !letter(at - 1)) && !letter(at + 3)) {
        return "\"" + std::string(word) + "\" at byte " + std::to_string(at);
      }
    }
  }
  if (lower.find('*') != std::string::npos) return "a \"*\" fill";
  return {};
}

// The first fault of an output file: a line without CR LF (a partial line),
// a bare CR or LF, a "nan" or "inf" word or a "*" fill (a number that is not
// finite); "" when there is none.
inline std::string OutputFault(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      ++i;
    } else if (text[i] == '\r' || text[i] == '\n') {
      return "a bare CR or LF at byte " + std::to_string(i);
    }
  }
  if (!text.empty() && text.back() != '\n') return "a partial last line";
  return NonFiniteFault(text);
}

inline std::size_t CountLines(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t at = text.find("\r\n"); at != std::string_view::npos;
       at = text.find("\r\n", at + 2)) {
    ++n;
  }
  return n;
}

// The header dialogue's ten answers (digit file, then site file).
inline std::vector<std::string> HeaderAnswers() {
  return {"NORTHFIELD", "03/04/89", "RB", "TEST MAP", "01/02/89", "500", "NOTHING", "13",
          "SITES", "TEST SITES"};
}

// A small Cartesian map with a line, a site and a label.
inline testsupport::DorvaDatabase SmallMap(char kindLetter = 'C') {
  testsupport::DorvaDatabase db(kindLetter);
  db.geodeticLayout = false;  // 8-byte records whatever the letter says
  db.title = "ROADS";
  db.corners = {{{0, 0}, {1000, 0}, {1000, 500}, {0, 500}}};
  db.AddItem(5, 12, {{0, 0}, {10, 20}, {30, 40}});
  db.AddItem(150, 3, {{7, 8}});
  db.AddItem(750, 4, {{1, 2}});
  return db;
}

// A small geodetic map around 40 N 105 W.
inline testsupport::DorvaDatabase SmallGeodeticMap() {
  testsupport::DorvaDatabase db('G');
  db.title = "CONTOURS";
  db.corners = {{{40, -105}, {40, -104}, {41, -104}, {41, -105}}};
  db.AddItem(10, 1, {{40.1, -104.9}, {40.2, -104.8}, {40.3, -104.7}});
  db.AddItem(120, 2, {{40.5, -104.5}});
  db.AddItem(320, 3, {{40.6, -104.6}, {40.7, -104.4}});
  return db;
}

}  // namespace quintaro::faulttest
