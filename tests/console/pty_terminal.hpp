// The console driver on the slave side of a pseudo-terminal of 80x25, with the test playing the
// terminal on the master side: it reads what the driver writes, or stops reading, and writes
// replies and keys. With ZSOLVE_TEST_PRELOAD naming a library (see macos_poll_shim.cpp), the
// driver runs with that library preloaded.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace zsolve::testing {

using namespace std::chrono_literals;

class PtyTerminal : public ::testing::Test {
 protected:
  // The driver with the given environment (TERM=xterm and nothing of COLORFGBG or NO_COLOR
  // unless given). The slave side stays open here too, so that its settings can be read after
  // the driver has ended. `typedBefore` is typed at the terminal before the driver starts.
  void Start(const std::vector<std::string>& environment, std::string_view typedBefore = "") {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(grantpt(master_), 0);
    ASSERT_EQ(unlockpt(master_), 0);
    const std::string slave = ptsname(master_);
    slave_ = open(slave.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave_, 0);
    ASSERT_EQ(tcgetattr(slave_, &atStart_), 0);
    if (!typedBefore.empty()) Send(typedBefore);
    pid_ = fork();
    ASSERT_GE(pid_, 0);
    if (pid_ == 0) {
      setsid();
      const int fd = open(slave.c_str(), O_RDWR);
      ioctl(fd, TIOCSCTTY, 0);
      winsize size{};
      size.ws_col = 80;
      size.ws_row = 25;
      ioctl(fd, TIOCSWINSZ, &size);
      dup2(fd, 0);
      dup2(fd, 1);
      dup2(fd, 2);
      close(fd);
      close(master_);
      close(slave_);
      const rlimit noCore{0, 0};
      setrlimit(RLIMIT_CORE, &noCore);
      unsetenv("COLORFGBG");
      unsetenv("NO_COLOR");
      setenv("TERM", "xterm", 1);
      const char* preload = std::getenv("ZSOLVE_TEST_PRELOAD");
      if (preload != nullptr && *preload != '\0') setenv("LD_PRELOAD", preload, 1);
      for (const std::string& setting : environment) putenv(const_cast<char*>(setting.c_str()));
      execl(CONSOLE_DRIVER, CONSOLE_DRIVER, static_cast<char*>(nullptr));
      _exit(127);
    }
  }

  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
  }

  // Reads what the driver wrote for up to the given time; false when the driver has gone. It
  // waits with select(), as the edge does: macOS's poll() does not take terminals.
  bool ReadFor(std::chrono::milliseconds time) {
    fd_set ready;
    FD_ZERO(&ready);
    FD_SET(master_, &ready);
    timeval wait{static_cast<time_t>(time.count() / 1000),
                 static_cast<suseconds_t>(time.count() % 1000 * 1000)};
    if (select(master_ + 1, &ready, nullptr, nullptr, &wait) <= 0) return true;
    char buffer[4096];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) return false;
    output_.append(buffer, static_cast<std::size_t>(n));
    return true;
  }

  // Reads what the driver wrote until it holds the text, or 5 s pass.
  bool WaitFor(std::string_view text) {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (output_.find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline || !ReadFor(50ms)) return false;
    }
    return true;
  }

  void Send(std::string_view bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  // Typed apart, as keys are: one write, then a pause longer than the ESC wait.
  void Type(std::string_view keys) {
    Send(keys);
    std::this_thread::sleep_for(100ms);
  }

  const std::string& Output() const { return output_; }
  pid_t Pid() const { return pid_; }
  int Master() const { return master_; }
  int Slave() const { return slave_; }
  const termios& SettingsAtStart() const { return atStart_; }

  // The driver has ended: waitpid has reported it, and there is nothing left to kill.
  void Reaped() { pid_ = -1; }

 private:
  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;
  termios atStart_{};
  std::string output_;
};

}  // namespace zsolve::testing
