// open_read_loop DIR: the bare loop that the check of a shelf is measured
// against. It lists DIR once and, for each of its regular files, opens it,
// reads its first bytes (up to 4 KiB, all of a small database's file) and
// closes it; it prints how many files and bytes it read. Nothing else: no
// model of a database, no names matched, no line written per file.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kFirstBytes = 4096;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: open_read_loop DIR\n", stderr);
    return 2;
  }
  const std::string folder = std::string(argv[1]) + "/";
  std::vector<std::string> names;
  DIR* dir = ::opendir(argv[1]);
  if (dir == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  while (const dirent* entry = ::readdir(dir)) {
    if (entry->d_type == DT_REG) names.emplace_back(entry->d_name);
  }
  ::closedir(dir);
  char buffer[kFirstBytes];
  long long files = 0;
  long long bytes = 0;
  for (const std::string& name : names) {
    const int fd = ::open((folder + name).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      std::perror(name.c_str());
      return 1;
    }
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    if (got < 0) {
      std::perror(name.c_str());
      return 1;
    }
    ++files;
    bytes += got;
  }
  std::printf("%lld files, %lld bytes\n", files, bytes);
  return 0;
}
