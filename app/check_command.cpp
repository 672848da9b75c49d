// Checking the databases that the names lead to, one report each.
#include "app/check_command.h"

#include <unistd.h>

#include <cstdio>
#include <string>
#include <variant>

#include "app/check_json.h"
#include "app/check_options.h"
#include "app/check_text.h"
#include "app/database_check.h"
#include "app/shelf_walk.h"
#include "app/texts.h"
#include "files/failures.h"

namespace quintaro::app {

namespace {

// The lines of thousands of databases leave for standard output in blocks
// of this size, when it is not a terminal (a file, a pipe); a terminal
// gets each database's lines as they come.
constexpr std::size_t kOutputBlock = 64 * 1024;

void Write(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

}  // namespace

int CheckDatabases(int argc, char** argv) {
  const auto parsed = ParseCheckOptions(argc, argv);
  if (const auto* error = std::get_if<CheckUsageError>(&parsed)) {
    std::fprintf(stderr, kCheckErrorFormat, error->message.c_str());
    std::fputs(kCheckUsage, stderr);
    return kCheckWrongUsage;
  }
  const CheckOptions& options = std::get<CheckOptions>(parsed);

  int status = kCheckClean;
  DatabaseChecker checker(options);
  CheckJsonWriter json(options);
  const bool terminal = ::isatty(STDOUT_FILENO) != 0;
  std::string text;  // the lines not yet written
  text.reserve(kOutputBlock + kOutputBlock / 4);
  const auto report = [&](const std::string& folder, int folderFd,
                          const files::ListedFiles* listed,
                          const mapdb::DatabaseInFolder& database) {
    const std::optional<CheckResult> r = checker.Check(folder, folderFd, listed, database);
    if (!r) return;  // reported before, under another name
    if (options.json) {
      json.AppendLine(*r, text);
    } else {
      AppendCheckTextLines(text, *r, options);
    }
    if (terminal || text.size() >= kOutputBlock) {
      Write(text);
      text.clear();
    }
    if (HasReason(r->status)) {
      std::fprintf(stderr, kCheckReasonFormat, r->reason.c_str());
      status = kCheckUnreadable;
    } else if (r->status == CheckStatus::kDamaged && status == kCheckClean) {
      status = kCheckDamaged;
    }
  };
  const auto unlisted = [&](const std::string& folder, int error) {
    std::fprintf(stderr, kCheckCannotListFormat, folder.c_str(),
                 files::FailureText(files::FailureCodeFromErrno(error)));
    status = kCheckUnreadable;
  };
  ShelfWalk walk(options.recursive, report, unlisted);
  for (const std::string& name : options.names) walk.Walk(name);
  Write(text);
  // A line that could not be written fails the check (the stream keeps
  // the error of any write, not only of the last flush).
  return std::fflush(stdout) == 0 && std::ferror(stdout) == 0 ? status : kCheckUnreadable;
}

}  // namespace quintaro::app
