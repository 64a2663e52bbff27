// Runs a program with the given standard input through a pipe, and collects its standard output,
// standard error and exit status. The input is fed while the output is read, so neither pipe can
// fill up and stall the run. A program that outlives the time limit is killed.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "peak_resident.hpp"

namespace zsolve::testing {

struct ProgramRun {
  std::string out;
  std::string err;
  int status = -1;  // the exit status, or -1 when it did not exit normally
  bool timedOut = false;
  long peakResidentKiB = -1;  // read when asked for; see RunProgram
  long ownResidentKiB = -1;   // read with it
};

// With peakBeforeLastByte, the last byte of the input is held back until the output ends with
// it; the program's peak memory, and its own memory then, are read while it waits for that byte.
inline ProgramRun RunProgram(const std::string& path, const std::vector<std::string>& arguments,
                             std::string_view input, int timeLimitMs = 20000,
                             std::string_view peakBeforeLastByte = {}) {
  int in[2], out[2], err[2];
  ProgramRun run;
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return run;
  // A program that ends before it has read all of its input must not end the test with it.
  if (signal(SIGPIPE, SIG_IGN) == SIG_ERR) return run;
  const pid_t child = fork();
  if (child == 0) {
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    for (const int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  fcntl(in[1], F_SETFL, fcntl(in[1], F_GETFL) | O_NONBLOCK);

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeLimitMs);
  // The input goes in as the pipe takes it; it is closed once written, so the program sees its end.
  pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {in[1], POLLOUT, 0}};
  std::string* sinks[2] = {&run.out, &run.err};
  if (input.empty()) {
    close(in[1]);
    fds[2].fd = -1;
  }
  int open = 2;
  while (open > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      run.timedOut = true;
      kill(child, SIGKILL);
      break;
    }
    if (!peakBeforeLastByte.empty() && input.size() == 1 && run.out.ends_with(peakBeforeLastByte)) {
      run.peakResidentKiB = PeakResidentKiB(child);
      run.ownResidentKiB = OwnResidentKiB(child);
      peakBeforeLastByte = {};
    }
    const bool mayWrite = fds[2].fd >= 0 && (peakBeforeLastByte.empty() || input.size() > 1);
    fds[2].events = mayWrite ? POLLOUT : 0;
    if (poll(fds, 3, static_cast<int>(left.count())) <= 0) continue;
    if (mayWrite && fds[2].revents != 0) {
      const std::size_t amount = input.size() - (peakBeforeLastByte.empty() ? 0 : 1);
      const ssize_t n = write(fds[2].fd, input.data(), amount);
      if (n > 0) input.remove_prefix(static_cast<std::size_t>(n));
      if (n < 0 || input.empty()) {
        close(fds[2].fd);
        fds[2].fd = -1;
      }
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  for (const pollfd& fd : fds) {
    if (fd.fd >= 0) close(fd.fd);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
  return run;
}

}  // namespace zsolve::testing
