// Start-up timer for bench/startup.sh: runs a program in a fresh pseudo-terminal of 80x25, which
// answers the start-up queries as a terminal does, and measures the time from just before fork
// to the arrival of its first screen, and the peak resident memory the kernel counted for it.
//
//   startup_timer capture PROGRAM          writes PROGRAM's first screen to stdout
//   startup_timer compare RUNS SCREEN A B  runs A and B in turn RUNS times each; both must
//                                          write the bytes of the file SCREEN, then wait
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../tests/main/peak_resident.hpp"

namespace {

using Clock = std::chrono::steady_clock;

struct Run {
  std::string screen;  // what arrived
  double micros = 0;   // fork to the last expected byte
  long maxRssKiB = 0;
};

// A pseudo-terminal in raw mode, so that bytes pass unchanged whether or not the program
// takes raw mode itself, with the size of the screen the program is measured on. The slave
// stays open here until the run ends: without it, the master would report a hang-up before
// the child has opened its side.
struct Terminal {
  int master = -1;
  int slave = -1;
};

Terminal OpenTerminal() {
  Terminal terminal;
  terminal.master = posix_openpt(O_RDWR | O_NOCTTY);
  if (terminal.master < 0 || grantpt(terminal.master) != 0 || unlockpt(terminal.master) != 0) {
    return terminal;
  }
  terminal.slave = open(ptsname(terminal.master), O_RDWR | O_NOCTTY);
  if (terminal.slave < 0) return terminal;
  termios settings{};
  tcgetattr(terminal.slave, &settings);
  cfmakeraw(&settings);
  tcsetattr(terminal.slave, TCSANOW, &settings);
  winsize size{};
  size.ws_col = 80;
  size.ws_row = 25;
  ioctl(terminal.slave, TIOCSWINSZ, &size);
  return terminal;
}

// The terminal's side of the queries a program may make at start: the background colour
// (OSC 11) and the device attributes, answered as xterm answers them, each once, as soon as
// it has arrived.
struct QueryAnswers {
  bool background = false;
  bool attributes = false;
};

void AnswerQueries(int master, const std::string& screen, QueryAnswers& answered) {
  if (!answered.background && screen.find("\x1b]11;?") != std::string::npos) {
    static const char reply[] = "\x1b]11;rgb:0000/0000/0000\x1b\\";
    if (write(master, reply, sizeof reply - 1) < 0) std::perror("answer");
    answered.background = true;
  }
  if (!answered.attributes && screen.find("\x1b[c") != std::string::npos) {
    static const char reply[] = "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c";
    if (write(master, reply, sizeof reply - 1) < 0) std::perror("answer");
    answered.attributes = true;
  }
}

// Reads until `expected` bytes have come (or, with expected 0, until 300 ms pass without any),
// answering queries as a terminal does, then ends the program and collects its resource use.
Run RunOnce(const char* program, std::size_t expected) {
  Run run;
  const Terminal terminal = OpenTerminal();
  const int master = terminal.master;
  if (terminal.slave < 0) {
    std::perror("pseudo-terminal");
    std::exit(1);
  }
  const Clock::time_point start = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    setsid();
    ioctl(terminal.slave, TIOCSCTTY, 0);
    dup2(terminal.slave, 0);
    dup2(terminal.slave, 1);
    dup2(terminal.slave, 2);
    close(terminal.slave);
    close(master);
    setenv("TERM", "xterm", 1);
    execl(program, program, static_cast<char*>(nullptr));
    _exit(127);
  }
  Clock::time_point last = start;
  QueryAnswers answered;
  char buffer[65536];
  for (;;) {
    if (expected != 0 && run.screen.size() >= expected) break;
    // select(), not poll(): macOS's poll() does not take terminals.
    fd_set input;
    FD_ZERO(&input);
    FD_SET(master, &input);
    timeval wait{expected != 0 ? 5 : 0, expected != 0 ? 0 : 300000};
    if (select(master + 1, &input, nullptr, nullptr, &wait) <= 0) break;
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    last = Clock::now();
    run.screen.append(buffer, static_cast<std::size_t>(n));
    AnswerQueries(master, run.screen, answered);
  }
  run.micros = std::chrono::duration<double, std::micro>(last - start).count();
  // Both programs wait after their screen, so their peak can still be read.
  run.maxRssKiB = zsolve::testing::PeakResidentKiB(child);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  close(terminal.slave);
  close(master);
  return run;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the command line's order, as in usage
int Compare(int runs, const char* screenFile, const char* a, const char* b) {
  std::ifstream file(screenFile, std::ios::binary);
  const std::string screen((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
  const char* programs[2] = {a, b};
  std::vector<double> times[2];
  long rss[2] = {0, 0};
  for (int i = 0; i < runs; ++i) {
    for (int p = 0; p < 2; ++p) {
      const Run run = RunOnce(programs[p], screen.size());
      if (run.screen != screen) {
        // Nothing is left to do when stderr itself fails.
        (void)std::fprintf(stderr, "%s wrote another first screen (%zu bytes, expected %zu)\n",
                           programs[p], run.screen.size(), screen.size());
        return 1;
      }
      times[p].push_back(run.micros);
      rss[p] = std::max(rss[p], run.maxRssKiB);
    }
  }
  for (int p = 0; p < 2; ++p) {
    std::printf("%-40s median %8.1f us   peak RSS %6ld KiB (%.2f MiB)\n", programs[p],
                Median(times[p]), rss[p], static_cast<double>(rss[p]) / 1024.0);
  }
  std::printf("ratio of medians: %.2f (%d runs each, %zu bytes of first screen)\n",
              Median(times[0]) / Median(times[1]), runs, screen.size());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "capture") == 0) {
    const Run run = RunOnce(argv[2], 0);
    const std::size_t written = std::fwrite(run.screen.data(), 1, run.screen.size(), stdout);
    return run.screen.empty() || written != run.screen.size() ? 1 : 0;
  }
  if (argc == 6 && std::strcmp(argv[1], "compare") == 0) {
    char* end = nullptr;
    const long runs = std::strtol(argv[2], &end, 10);
    if (*end == '\0' && runs > 0 && runs <= 1000000) {
      return Compare(static_cast<int>(runs), argv[3], argv[4], argv[5]);
    }
  }
  (void)std::fprintf(stderr, "usage: %s capture PROGRAM | compare RUNS SCREEN A B\n", argv[0]);
  return 2;
}
