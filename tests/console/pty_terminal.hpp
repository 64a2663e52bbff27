// The console driver on the slave side of a pseudo-terminal of 80x25, with the test playing the
// terminal on the master side: it reads what the driver writes, or stops reading, and writes
// replies and keys. With ZSOLVE_TEST_PRELOAD naming a library (see macos_poll_shim.cpp), the
// driver runs with that library preloaded. The driver either leads a session of its own, or is
// a job of a small stand-in for a job-control shell (StartJob), in the foreground or not.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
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
    OpenTerminal(typedBefore);
    if (HasFatalFailure()) return;
    pid_ = fork();
    ASSERT_GE(pid_, 0);
    if (pid_ == 0) {
      setsid();
      const int fd = open(ptsname(master_), O_RDWR);
      ioctl(fd, TIOCSCTTY, 0);
      SetSize(fd);
      RunDriver(fd, environment);
    }
  }

  // The driver as a job of a session whose leader stands in for a job-control shell: the job
  // is a process group of its own, in the foreground or the background of the terminal, and
  // its group is not orphaned, so stop signals stop it as under a shell. The driver's open file
  // description of the terminal is this test's Slave(), as a shell shares its own with its
  // jobs, so that its flags can be read after the driver has ended. The leader reports what
  // becomes of the job (NextEvent) and, like a shell, writes a line to the terminal when the
  // job stops.
  enum class Place { Foreground, Background };
  void StartJob(Place place, const std::vector<std::string>& environment) {
    OpenTerminal("");
    if (HasFatalFailure()) return;
    int events[2];
    ASSERT_EQ(pipe(events), 0);
    events_ = events[0];
    leader_ = fork();
    ASSERT_GE(leader_, 0);
    if (leader_ == 0) {
      close(events[0]);
      close(master_);
      setsid();
      ioctl(slave_, TIOCSCTTY, 0);
      SetSize(slave_);
      static_cast<void>(signal(SIGTTOU, SIG_IGN));  // as a shell, to hand the terminal over
      const pid_t job = fork();
      if (job == 0) {
        close(events[1]);
        setpgid(0, 0);
        if (place == Place::Foreground) tcsetpgrp(slave_, getpid());
        static_cast<void>(signal(SIGTTOU, SIG_DFL));
        RunDriver(slave_, environment);
      }
      setpgid(job, job);
      if (place == Place::Foreground) tcsetpgrp(slave_, job);
      Lead(job, slave_, events[1]);
    }
    close(events[1]);
    const Event started = NextEvent(5s);
    ASSERT_EQ(started.kind, Event::Started);
    pid_ = started.value;
  }

  // What the leader saw become of its job.
  struct Event {
    enum Kind { None, Started, Stopped, Continued, Ended };
    Kind kind = None;  // None: nothing within the time given
    int value = 0;     // Started: the pid; Stopped: the signal; Ended: the wait status
  };

  Event NextEvent(std::chrono::milliseconds within) {
    Event event;
    pollfd ready{events_, POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(within.count())) <= 0) return {};
    if (read(events_, &event, sizeof event) != static_cast<ssize_t>(sizeof event)) return {};
    if (event.kind == Event::Ended) Reaped();
    return event;
  }

  // What TearDown does, so that one test can start the driver many times.
  void Close() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      if (leader_ < 0) waitpid(pid_, nullptr, 0);
    }
    if (leader_ > 0) {
      kill(leader_, SIGKILL);
      waitpid(leader_, nullptr, 0);
    }
    for (int* fd : {&master_, &slave_, &events_}) {
      if (*fd >= 0) close(*fd);
      *fd = -1;
    }
    pid_ = -1;
    leader_ = -1;
    output_.clear();
  }

  void TearDown() override { Close(); }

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
  // The status flags of Slave()'s open file description (O_NONBLOCK among them) at start.
  int FlagsAtStart() const { return flagsAtStart_; }

  // The driver has ended: waitpid has reported it, and there is nothing left to kill.
  void Reaped() { pid_ = -1; }

 private:
  void OpenTerminal(std::string_view typedBefore) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(grantpt(master_), 0);
    ASSERT_EQ(unlockpt(master_), 0);
    slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave_, 0);
    ASSERT_EQ(tcgetattr(slave_, &atStart_), 0);
    flagsAtStart_ = fcntl(slave_, F_GETFL);
    if (!typedBefore.empty()) Send(typedBefore);
  }

  static void SetSize(int fd) {
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    ioctl(fd, TIOCSWINSZ, &size);
  }

  // In the child: the terminal as standard input, output and error, then the driver.
  [[noreturn]] void RunDriver(int fd, const std::vector<std::string>& environment) {
    dup2(fd, 0);
    dup2(fd, 1);
    dup2(fd, 2);
    for (const int descriptor : {fd, master_, slave_, events_}) {
      if (descriptor > 2) close(descriptor);
    }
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

  // The session leader's life: it reports the job's stops, continues and end, and writes over
  // the screen when the job stops, as a shell's job report does.
  // NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the job, then where it is reported
  [[noreturn]] static void Lead(pid_t job, int terminal, int events) {
    const auto report = [events](Event::Kind kind, int value) {
      const Event event{kind, value};
      if (write(events, &event, sizeof event) != static_cast<ssize_t>(sizeof event)) _exit(1);
    };
    report(Event::Started, job);
    for (;;) {
      int status = 0;
      if (waitpid(job, &status, WUNTRACED | WCONTINUED) != job) _exit(1);
      if (WIFSTOPPED(status)) {
        constexpr std::string_view Report = "\r\n[1]+  Stopped                 zsolve\r\n$ fg\r\n";
        if (write(terminal, Report.data(), Report.size()) < 0) _exit(1);
        report(Event::Stopped, WSTOPSIG(status));
      } else if (WIFCONTINUED(status)) {
        report(Event::Continued, 0);
      } else {
        report(Event::Ended, status);
        _exit(0);
      }
    }
  }

  int master_ = -1;
  int slave_ = -1;
  int events_ = -1;  // the leader's reports, with StartJob
  pid_t leader_ = -1;
  pid_t pid_ = -1;
  termios atStart_{};
  int flagsAtStart_ = 0;
  std::string output_;
};

}  // namespace zsolve::testing
