// Temporary names: formed for this process, recognised for others, and
// removed when their process is gone.
#include "files/staged_names.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdint>
#include <system_error>

#include "files/folder_listing.h"

namespace quintaro::files {
namespace {

constexpr std::string_view kStagedSuffix = ".quintaro-tmp";
constexpr std::string_view kUnknownHost = "host";

bool HostByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         c == '.' || c == '-' || c == '_';
}

std::string StagedName(std::string_view name, std::string_view host, pid_t pid) {
  std::string staged = ".";
  staged += name;
  staged += '.';
  staged += host;
  staged += '.';
  staged += std::to_string(pid);
  staged += kStagedSuffix;
  return staged;
}

// The process id of a temporary's name: digits, no leading zero, one that
// a process can have; 0 for anything else.
pid_t ProcessId(std::string_view digits) {
  if (digits.empty() || digits.front() == '0') return 0;
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec != std::errc() || end != digits.data() + digits.size()) return 0;
  return value > 0 && value <= INT_MAX ? static_cast<pid_t>(value) : 0;
}

bool ProcessGone(pid_t pid) {
  if (pid == ::getpid()) return true;
  // EPERM: it runs, under another user.
  return ::kill(pid, 0) != 0 && errno == ESRCH;
}

}  // namespace

std::string StagingHost() {
  char name[HOST_NAME_MAX + 1] = {};
  if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') {
    return std::string(kUnknownHost);
  }
  std::string host(name);
  for (char& c : host) {
    if (!HostByte(c)) c = '_';
  }
  return host;
}

std::string StagedPath(const std::string& path) {
  const PathInFolder at = SplitPath(path);
  return at.folder + StagedName(at.name, StagingHost(), ::getpid());
}

bool IsStaleStaged(std::string_view entry, std::string_view name) {
  // "." NAME "." HOST "." PID ".quintaro-tmp", with this host's name.
  if (entry.size() < name.size() + 2 || entry[0] != '.' ||
      entry.substr(1, name.size()) != name || entry[name.size() + 1] != '.' ||
      !entry.ends_with(kStagedSuffix)) {
    return false;
  }
  std::string_view middle = entry.substr(name.size() + 2);
  middle.remove_suffix(kStagedSuffix.size());
  const std::size_t dot = middle.rfind('.');
  if (dot == std::string_view::npos || middle.substr(0, dot) != StagingHost()) return false;
  const pid_t pid = ProcessId(middle.substr(dot + 1));
  return pid != 0 && ProcessGone(pid);
}

int RemoveStaleStaged(Channels& channels, const std::string& folder,
                      std::span<const std::string> names) {
  PosixFolder listing(folder);
  int removed = 0;
  for (const std::string& entry : listing.Names()) {
    for (const std::string& name : names) {
      if (!IsStaleStaged(entry, name)) continue;
      const std::string path = listing.PathOf(entry);
      struct stat st {};
      if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) break;
      try {
        channels.Delete(path);
        ++removed;
      } catch (const FileFailure&) {
        // Left as it was; the next run tries again.
      }
      break;
    }
  }
  return removed;
}

}  // namespace quintaro::files
