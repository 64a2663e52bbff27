// The typist of bench/keys.sh: runs a command in a fresh pseudo-terminal of 80x25 that answers
// the start-up queries as a terminal does, and types the keys of a file one at a time, each
// once the screen has answered the one before, as a person does.
//
//   key_typist KEYS COMMAND [ARGUMENT...]     KEYS: one key per line, in C escapes (\e, \r, \x7f)
#include <pty.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view Answer = "\x1b]11;rgb:0000/0000/0000\x1b\\\x1b[?62;22c";

// One line of the file as the bytes of its key.
std::string Unescaped(std::string_view line) {
  std::string bytes;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '\\' || i + 1 == line.size()) {
      bytes += line[i];
      continue;
    }
    const char c = line[++i];
    if (c == 'e') bytes += '\x1b';
    if (c == 'r') bytes += '\r';
    if (c == '\\') bytes += '\\';
    if (c == 'x' && i + 2 < line.size()) {
      bytes += static_cast<char>(std::stoi(std::string(line.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    }
  }
  return bytes;
}

// Reads what the program wrote until it has been quiet for quietMs after writing something, or
// for waitMs in all; false once it has ended.
bool ReadAnswer(int master, std::string& screen, int quietMs, int waitMs) {
  bool answered = false;
  for (int waited = 0; waited < waitMs;) {
    // select(), not poll(): macOS's poll() does not take terminals.
    fd_set ready;
    FD_ZERO(&ready);
    FD_SET(master, &ready);
    const int timeout = answered ? quietMs : 10;
    timeval wait{0, static_cast<suseconds_t>(timeout) * 1000};
    if (select(master + 1, &ready, nullptr, nullptr, &wait) == 0) {
      if (answered) return true;
      waited += timeout;
      continue;
    }
    char buffer[4096];
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) return false;
    screen.append(buffer, static_cast<std::size_t>(n));
    answered = true;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s KEYS COMMAND [ARGUMENT...]\n", argv[0]);
    return 2;
  }
  std::vector<std::string> keys;
  std::ifstream file(argv[1]);
  for (std::string line; std::getline(file, line);) keys.push_back(Unescaped(line));
  termios settings{};
  cfmakeraw(&settings);
  winsize size{};
  size.ws_col = 80;
  size.ws_row = 25;
  int master = -1;
  const pid_t child = forkpty(&master, nullptr, &settings, &size);
  if (child < 0) return 1;
  if (child == 0) {
    setenv("TERM", "xterm-256color", 1);
    execvp(argv[2], argv + 2);
    _exit(127);
  }
  std::string screen;
  while (screen.find("\x1b[c") == std::string::npos && ReadAnswer(master, screen, 20, 60000)) {
  }
  static_cast<void>(write(master, Answer.data(), Answer.size()));
  ReadAnswer(master, screen, 200, 60000);
  for (const std::string& key : keys) {
    static_cast<void>(write(master, key.data(), key.size()));
    if (!ReadAnswer(master, screen, 5, 2000)) break;
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
