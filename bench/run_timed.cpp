// run_timed [--maxrss] COMMAND [ARGUMENT...]: runs the command once, its
// standard output to /dev/null, and prints its wall time and its processor
// time (user and system, from wait4) in microseconds: "WALL CPU"; with
// --maxrss also its peak resident memory in KiB: "WALL CPU KIB". Exits with
// the command's status. For the benchmarks where a process's time is what
// is measured (bench/run-shelf-check, bench/run-whole-conversion).
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>

extern char** environ;

namespace {

long long Microseconds(const timeval& t) {
  return static_cast<long long>(t.tv_sec) * 1000000 + t.tv_usec;
}

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  const bool maxrss = argc > 1 && std::strcmp(argv[1], "--maxrss") == 0;
  if (maxrss) ++first;
  if (argc <= first) {
    std::fputs("usage: run_timed [--maxrss] COMMAND [ARGUMENT...]\n", stderr);
    return 2;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[first], &actions, nullptr, argv + first, environ) != 0) {
    std::perror(argv[first]);
    return 1;
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) {
    std::perror("wait4");
    return 1;
  }
  const auto end = std::chrono::steady_clock::now();
  posix_spawn_file_actions_destroy(&actions);
  const long long wall =
      std::chrono::duration_cast<std::chrono::microseconds>(end - start).count();
  const long long cpu = Microseconds(usage.ru_utime) + Microseconds(usage.ru_stime);
  if (maxrss) {
    std::printf("%lld %lld %ld\n", wall, cpu, usage.ru_maxrss);
  } else {
    std::printf("%lld %lld\n", wall, cpu);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
