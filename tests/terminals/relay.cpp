// A pseudo-terminal between a terminal and a program, for the terminal matrix: what the program
// writes goes to the terminal at once; what the terminal sends (keys and the replies to the
// program's queries) is held back a given time, as over a slow link; or has its replies to the
// start-up queries taken out, as from a terminal that answers nothing; or has each reply cut
// after its ESC, the rest held back a given time, as a hop of a slow link may cut it; or has
// its replies alone held back a given time while the keys pass at once, whole, in their 8-bit
// C1 forms, or cut in two halves 100 ms apart.
//
// Usage: relay --delay MS COMMAND [ARGUMENT...]
//        relay --no-replies COMMAND [ARGUMENT...]
//        relay --cut MS COMMAND [ARGUMENT...]
//        relay --late MS | --late-eight-bit MS | --late-halves MS COMMAND [ARGUMENT...]
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>

namespace {

using Clock = std::chrono::steady_clock;

struct Held {
  Clock::time_point due;
  std::string bytes;
  bool rest = false;  // the second half of a reply: what comes after it waits for it
};

bool WriteAll(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Takes out ESC ] ... (BEL or ESC \) and ESC [ ? ... c, across reads: a terminal's replies to
// the colour and device attributes queries. Keys never have that form.
struct ReplyStripper {
  std::string held;
  std::string taken;  // the replies taken out, whole

  std::string Strip(std::string_view bytes) {
    std::string out;
    for (const char c : bytes) {
      held += c;
      const std::string_view h = held;
      if (h == "\x1b" || h == "\x1b]" || h == "\x1b[" || h == "\x1b[?") continue;
      if (h.starts_with("\x1b]") && h.size() > 2 && h[2] >= '0' && h[2] <= '9') {
        if (c == '\x07' || h.ends_with("\x1b\\")) Take();
        continue;
      }
      if (h.starts_with("\x1b[?")) {
        if (c >= 0x40 && c <= 0x7e) Take();
        continue;
      }
      out += held;
      held.clear();
    }
    // A reply comes whole in one read; the start of one at the end of a read is a key (ESC).
    if (held == "\x1b" || held == "\x1b[" || held == "\x1b]" || held == "\x1b[?") {
      out += held;
      held.clear();
    }
    return out;
  }

  void Take() {
    taken += held;
    held.clear();
  }
};

// The replies with their 7-bit introducers and ST in the 8-bit C1 forms: ESC [ is CSI (0x9b),
// ESC ] is OSC (0x9d), ESC \ is ST (0x9c).
std::string EightBit(std::string_view replies) {
  std::string out;
  for (std::size_t i = 0; i < replies.size(); ++i) {
    const char next = i + 1 < replies.size() ? replies[i + 1] : '\0';
    if (replies[i] == '\x1b' && (next == '[' || next == ']' || next == '\\')) {
      out += next == '[' ? '\x9b' : next == ']' ? '\x9d' : '\x9c';
      ++i;
    } else {
      out += replies[i];
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "";
  const bool strip = mode == "--no-replies";
  const bool cut = mode == "--cut";
  const bool late = mode.starts_with("--late");
  if (argc < 4 || !(strip || cut || mode == "--delay" || mode == "--late" ||
                    mode == "--late-eight-bit" || mode == "--late-halves")) {
    std::fprintf(stderr,
                 "usage: %s --delay MS | --no-replies | --cut MS | --late MS | --late-eight-bit MS"
                 " | --late-halves MS COMMAND [ARGUMENT...]\n",
                 argv[0]);
    return 2;
  }
  const int first = strip ? 2 : 3;
  const auto delay = std::chrono::milliseconds(strip ? 0 : std::atoi(argv[2]));

  termios found{};
  const bool terminal = tcgetattr(STDIN_FILENO, &found) == 0;
  winsize size{};
  ioctl(STDIN_FILENO, TIOCGWINSZ, &size);
  int master = -1;
  const pid_t child = forkpty(&master, nullptr, terminal ? &found : nullptr, &size);
  if (child < 0) return 1;
  if (child == 0) {
    execvp(argv[first], argv + first);
    _exit(127);
  }
  if (terminal) {
    termios raw = found;
    cfmakeraw(&raw);
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  std::deque<Held> held;
  ReplyStripper stripper;
  bool inputOpen = true;
  for (;;) {
    int timeout = -1;
    if (!held.empty()) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(held.front().due - Clock::now());
      timeout = static_cast<int>(std::max<long long>(0, left.count()));
    }
    pollfd fds[2] = {{master, POLLIN, 0},
                     {STDIN_FILENO, static_cast<short>(inputOpen ? POLLIN : 0), 0}};
    if (poll(fds, 2, timeout) < 0 && errno != EINTR) break;
    while (!held.empty() && held.front().due <= Clock::now()) {
      WriteAll(master, held.front().bytes.data(), held.front().bytes.size());
      held.pop_front();
    }
    char buffer[4096];
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      const ssize_t n = read(master, buffer, sizeof buffer);
      if (n <= 0) break;  // the program ended
      WriteAll(STDOUT_FILENO, buffer, static_cast<std::size_t>(n));
    }
    if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
      const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
      if (n <= 0) {
        inputOpen = false;
        continue;
      }
      const std::string_view bytes(buffer, static_cast<std::size_t>(n));
      if (strip || late) {
        const std::string kept = stripper.Strip(bytes);
        // A link keeps the order of what it carries: keys typed after a reply's first half come
        // after its second.
        if (!held.empty() && held.front().rest) {
          held.push_back({held.back().due, kept});
        } else {
          WriteAll(master, kept.data(), kept.size());
        }
        std::string replies = std::move(stripper.taken);
        stripper.taken.clear();
        if (!late || replies.empty()) continue;
        if (mode == "--late-eight-bit") replies = EightBit(replies);
        const auto due = Clock::now() + delay;
        if (mode == "--late-halves") {
          const std::size_t half = replies.size() / 2;
          held.push_back({due, replies.substr(0, half)});
          held.push_back({due + std::chrono::milliseconds(100), replies.substr(half), true});
        } else {
          held.push_back({due, replies});
        }
      } else if (cut) {
        // A reply's ESC now, its rest later; keys, and what follows a held rest, in order.
        const bool reply = bytes.starts_with("\x1b]") || bytes.starts_with("\x1b[?");
        if (reply && held.empty()) {
          WriteAll(master, bytes.data(), 1);
          held.push_back({Clock::now() + delay, std::string(bytes.substr(1))});
        } else if (!held.empty()) {
          held.push_back({held.back().due, std::string(bytes)});
        } else {
          WriteAll(master, bytes.data(), bytes.size());
        }
      } else {
        held.push_back({Clock::now() + delay, std::string(bytes)});
      }
    }
  }
  if (terminal) tcsetattr(STDIN_FILENO, TCSANOW, &found);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
