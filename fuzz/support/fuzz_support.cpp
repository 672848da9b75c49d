/*
 * Gives the fuzz targets a check that aborts, a scratch directory for each process, whole-file
 * reading and writing, and a scan of output files for damage. A broken check ends the process,
 * which is how libFuzzer notices a failing input. The scan only describes the first fault it
 * finds, and its caller passes that text to Require.
 */
#include "fuzz/support/fuzz_support.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace quintaro::fuzz {

void Require(bool ok, const char* what, std::string_view detail) {
  if (ok) return;
  std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
  if (!detail.empty()) {
    // The view need not end in a NUL, so its length is passed as the precision.
    std::fprintf(stderr, "  detail: %.*s\n", static_cast<int>(detail.size()), detail.data());
  }
  std::abort();
}

namespace {

struct Scratch {
  Scratch() {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm")
                                                    : fs::temp_directory_path();
    path = (base / ("quintaro-fuzz-" + std::to_string(::getpid()))).string();
    // Abort skips the destructor, so a crashed process leaves its directory behind; a later one
    // with the same process id must start empty.
    fs::remove_all(path, ec);
    fs::create_directories(path);
  }
  ~Scratch() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string path;
};

}  // namespace

const std::string& ScratchDir() {
  static Scratch scratch;
  return scratch.path;
}

void WriteWholeFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffered bytes, so a full disk shows in the state checked next.
  out.close();
  Require(out.good(), "cannot write a scratch file", path);
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened reads the same as an empty one.
  if (!in) return {};
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string OutputFileFault(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      if (i + 1 >= text.size() || text[i + 1] != '\n') {
        return "CR without LF at byte " + std::to_string(i);
      }
      // Steps over the LF of the pair, which would otherwise be reported as a bare one.
      ++i;
    } else if (text[i] == '\n') {
      return "LF without CR at byte " + std::to_string(i);
    }
  }
  if (!text.empty() && text.back() != '\n') return "the last line has no CR LF";
  // "nan" and "inf" as words of their own (the header label "OTHER INFO" is
  // fine), and the "*" fill the formatter gives a number that is not finite.
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  auto isLetter = [&](std::size_t i) {
    return i < lower.size() && std::isalpha(static_cast<unsigned char>(lower[i]));
  };
  auto lineOf = [&](std::size_t at) {
    const std::size_t lineStart = lower.rfind('\n', at);
    const std::size_t from = lineStart == std::string::npos ? 0 : lineStart + 1;
    const std::size_t to = lower.find('\r', at);
    // Offsets found in the lowered copy fit the original, since lowering works byte by byte.
    return std::string(text.substr(from, to == std::string::npos ? to : to - from));
  };
  for (const char* word : {"nan", "inf"}) {
    for (std::size_t at = lower.find(word); at != std::string::npos;
         at = lower.find(word, at + 1)) {
      // A letter on either side makes it part of a longer word: "-inf" is reported, "info" is not.
      if ((at == 0 || !isLetter(at - 1)) && !isLetter(at + 3)) {
        return std::string("\"") + word + "\" in the line: " + lineOf(at);
      }
    }
  }
  if (const std::size_t at = lower.find('*'); at != std::string::npos) {
    return "a \"*\" fill (a number that is not finite) in the line: " + lineOf(at);
  }
  return {};
}

}  // namespace quintaro::fuzz
