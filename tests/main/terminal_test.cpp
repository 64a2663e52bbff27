// The whole program in a real terminal: zsolve runs in a tmux pane of 80x25 on a tmux server of
// its own, keys are sent with send-keys, and the screen is read back with its colours.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "host_system.hpp"
#include "main/run_program.hpp"

namespace zsolve {
namespace {

// Colours are the SGR parameters tmux reports: 92 LightGreen, 93 Yellow, 1000 + n for one of
// the 256 colours; LightGray is drawn in the terminal's own foreground (Default, shown as -1).
// Bold is shown after the colour: "[-1 bold]".
constexpr int Default = -1;  // the terminal's own colour

constexpr std::string_view ClosingPrompt =
    "ENTER ESC to terminate the program, any other key for new equation ";
constexpr int Width = 80;
constexpr int Height = 25;

struct Cell {
  char c = ' ';
  int fg = Default;
  int bg = Default;
  bool bold = false;
};

using Row = std::vector<Cell>;

// Reads "capture-pane -e" output: text with SGR sequences, whose state carries across lines.
struct ScreenParser {
  int fg = Default;
  int bg = Default;
  bool bold = false;

  void Apply(const std::vector<int>& parameters) {
    for (std::size_t i = 0; i < parameters.size(); ++i) {
      const int p = parameters[i];
      if (p == 0) {
        fg = bg = Default;
        bold = false;
      } else if (p == 1 || p == 22) {
        bold = p == 1;
      } else if ((p >= 30 && p <= 37) || (p >= 90 && p <= 97)) {
        fg = p;
      } else if (p == 39) {
        fg = Default;
      } else if ((p >= 40 && p <= 47) || (p >= 100 && p <= 107)) {
        bg = p;
      } else if (p == 49) {
        bg = Default;
      } else if (p == 38 || p == 48) {
        // One of the 256 colours, 38;5;n, recorded as 1000 + n (2000 + n for a background);
        // a direct colour as 1000 (2000).
        const bool indexed = i + 2 < parameters.size() && parameters[i + 1] == 5;
        (p == 38 ? fg : bg) = (p == 38 ? 1000 : 2000) + (indexed ? parameters[i + 2] : 0);
        i += indexed ? 2u : 4u;
      }
    }
  }

  std::vector<Row> Parse(std::string_view text) {
    std::vector<Row> rows(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\n') {
        rows.emplace_back();
      } else if (text[i] == '\x1b' && i + 1 < text.size() && text[i + 1] == '[') {
        std::size_t end = i + 2;
        while (end < text.size() && !(text[end] >= '@' && text[end] <= '~')) ++end;
        if (end < text.size() && text[end] == 'm') Apply(Numbers(text.substr(i + 2, end - i - 2)));
        i = end;
      } else {
        rows.back().push_back({text[i], fg, bg, bold});
      }
    }
    return rows;
  }

  static std::vector<int> Numbers(std::string_view list) {
    std::vector<int> numbers{0};
    for (const char c : list) {
      if (c == ';') {
        numbers.push_back(0);
      } else if (c >= '0' && c <= '9') {
        numbers.back() = numbers.back() * 10 + (c - '0');
      }
    }
    return numbers;
  }
};

std::string Text(const Row& row) {
  std::string text;
  for (const Cell& cell : row) text += cell.c;
  return text;
}

// A row as runs of one colour: "[-1]The equation has [92]no solution". Blanks in the terminal's
// own colours at the end of a row are left out; a background other than the terminal's own is
// written after the foreground, "[-1/40]".
std::string Runs(const Row& row) {
  std::size_t end = row.size();
  while (end > 0 && row[end - 1].c == ' ' && row[end - 1].bg == Default) --end;
  std::string runs;
  std::optional<std::tuple<int, int, bool>> colours;
  for (std::size_t i = 0; i < end; ++i) {
    const std::tuple<int, int, bool> here{row[i].fg, row[i].bg, row[i].bold};
    if (colours != here) {
      runs += '[' + std::to_string(row[i].fg);
      if (row[i].bg != Default) runs += '/' + std::to_string(row[i].bg);
      if (row[i].bold) runs += " bold";
      runs += ']';
      colours = here;
    }
    runs += row[i].c;
  }
  return runs;
}

std::string InGrey(std::string_view text) {
  return "[-1]" + std::string(text);
}

std::string FindOnPath(const char* name) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path == nullptr ? "" : path);
  for (std::string dir; std::getline(dirs, dir, ':');) {
    std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

std::string ShellQuote(std::string_view text) {
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

// The program as shell text. With ZSOLVE_TEST_PRELOAD naming a library (see tests/console), it
// is started with that library preloaded, linked dynamically so that the preload takes.
std::string ProgramCommand() {
  const char* preload = std::getenv("ZSOLVE_TEST_PRELOAD");
  if (preload == nullptr || *preload == '\0') return ShellQuote(ZSOLVE_PROGRAM);
  return "env LD_PRELOAD=" + ShellQuote(preload) + " " + ShellQuote(ZSOLVE_PRELOADABLE_PROGRAM);
}

void Sleep(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// One tmux server per test, on a socket of its own; the program's exit status is written to a
// file by the shell that runs it, which then waits without writing anything to the pane.
class TerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tmux_ = FindOnPath("tmux");
    if (!tmux_.empty()) return;
    const char* require = std::getenv("ZSOLVE_REQUIRE_TMUX");
    if (require != nullptr && std::string_view(require) == "1") {
      FAIL() << "tmux is not on PATH, and ZSOLVE_REQUIRE_TMUX=1";
    }
    GTEST_SKIP() << "tmux is not on PATH";
  }

  void TearDown() override { Stop(); }

  void Stop() {
    if (socket_.empty()) return;
    Tmux({"kill-server"});
    for (const std::string& file :
         {statusFile_, SettingsFile("before"), SettingsFile("after"), ErrorFile()}) {
      std::filesystem::remove(file);
    }
    socket_.clear();
  }

  testing::ProgramRun Tmux(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"-L", socket_, "-f", "/dev/null"});
    return testing::RunProgram(tmux_, arguments, "");
  }

  // A new server with the program in its pane; something is on the screen before the program
  // starts, so that its first clear shows. The terminal's settings are read before and after
  // the run ("stty -g"), by a shell without job control, which puts nothing back itself.
  // `input`, when given, is piped to the program instead of the terminal's keys.
  // NOLINTNEXTLINE(bugprone-easily-swappable-parameters): a call with an environment names both
  void Start(const std::string& input = "", const std::string& environment = "") {
    NewSocket();
    const std::string command = environment + " " + ProgramCommand();
    const std::string program =
        input.empty() ? command : "printf %s " + ShellQuote(input) + " | " + command;
    StartJob("sh", program);
    if (!input.empty()) return;
    WaitForFirstPrompt();
  }

  // `program`, shell text, run by `shell` between the readings of the settings; after NewSocket.
  // NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the shell, then what it runs
  void StartJob(const std::string& shell, const std::string& program) {
    // The break key signals the whole job: the sh lives on through it with a trap (a handler,
    // not an ignore, so the program still gets the signal's default).
    // The colours follow what the environment says of the terminal: only what the test says.
    const std::string run = "unset COLORFGBG NO_COLOR; trap : QUIT; stty -g > " +
                            ShellQuote(SettingsFile("before")) + "; printf 'earlier output\\n'; " +
                            program + "; echo $? > " + ShellQuote(statusFile_) + "; stty -g > " +
                            ShellQuote(SettingsFile("after"));
    // The run is a job of its own under a shell with job control, as at a prompt: a process
    // group whose parent shell stands outside it can be stopped (an orphaned one cannot).
    NewServer("set -m; " + shell + " " + "-c " + ShellQuote(run) + "; exec sleep 600");
  }

  // The program as the window's own command: a session and a process group of its own, whose
  // parent (the tmux server) stands outside it, so the group is orphaned.
  void StartAsWindowCommand() {
    NewSocket();
    NewServer("exec " + ProgramCommand());
    WaitForFirstPrompt();
  }

  // The names of the server and of its files, for the next run.
  void NewSocket() {
    Stop();
    static int sessions = 0;
    socket_ = "zsolve-test-" + std::to_string(getpid()) + "-" + std::to_string(++sessions);
    statusFile_ = ::testing::TempDir() + socket_ + ".status";
    std::filesystem::remove(statusFile_);
  }

  void NewServer(const std::string& command) {
    const testing::ProgramRun started = Tmux({"new-session", "-d", "-x", std::to_string(Width),
                                              "-y", std::to_string(Height), "-s", "zs", command});
    ASSERT_EQ(started.status, 0) << started.err;
  }

  // Raw mode is taken with the pending input flushed: type only once the first prompt shows.
  void WaitForFirstPrompt() { ASSERT_TRUE(WaitForText("  m1 ?")) << Capture(); }

  std::string SettingsFile(const char* when) const { return statusFile_ + "." + when; }
  std::string ErrorFile() const { return statusFile_ + ".err"; }

  std::string ReadSettings(const char* when) {
    for (int tries = 0; tries < 400; ++tries) {
      std::ifstream file(SettingsFile(when));
      std::string settings;
      if (std::getline(file, settings) && !settings.empty()) return settings;
      Sleep(25);
    }
    return "(none)";
  }

  std::string PaneTty() {
    std::string tty = Tmux({"display-message", "-p", "-t", "zs", "#{pane_tty}"}).out;
    tty.erase(tty.find_last_not_of('\n') + 1);
    return tty;
  }

  // The terminal's settings now, read from outside the pane.
  std::string SettingsNow() {
    std::string settings =
        testing::RunProgram(FindOnPath("stty"), {"-g", testing::SttyDeviceOption, PaneTty()}, "")
            .out;
    settings.erase(settings.find_last_not_of('\n') + 1);
    return settings;
  }

  // Text written to the pane's terminal from outside, as another program in it would.
  void WriteToPane(std::string_view text) {
    std::ofstream tty(PaneTty());
    tty << text << std::flush;
    ASSERT_TRUE(tty.good());
  }

  // Once the run has taken the terminal (its settings are no longer the shell's), or has
  // ended before any key could be typed.
  bool WaitForTheTerminalTakenOrTheEnd() {
    const std::string before = ReadSettings("before");
    for (int tries = 0; tries < 400; ++tries) {
      if (!Running() || SettingsNow() != before) return true;
      Sleep(25);
    }
    return false;
  }

  // The program: the grandchild of the pane's shell, under the sh that runs it.
  pid_t ProgramPid() { return ChildOf(ChildOf(PanePid())); }

  pid_t PanePid() { return PidOf(Tmux({"display-message", "-p", "-t", "zs", "#{pane_pid}"}).out); }

  // The number a text starts with, or 0 when it starts with none.
  static pid_t PidOf(std::string_view text) {
    pid_t pid = 0;
    return std::from_chars(text.data(), text.data() + text.size(), pid).ec == std::errc() ? pid : 0;
  }

  static pid_t ChildOf(pid_t shell) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
      std::ifstream stat(entry.path() / "stat");
      std::string line;
      if (!std::getline(stat, line)) continue;
      const std::size_t close = line.rfind(')');
      if (close == std::string::npos) continue;
      std::istringstream fields(line.substr(close + 2));
      char state = 0;
      pid_t parent = 0;
      fields >> state >> parent;
      if (parent == shell) return PidOf(entry.path().filename().string());
    }
    return 0;
  }

  bool Stopped(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'T';
  }

  // Key names ("Home", "C-y"), or "-l" and a text typed as it stands.
  void Keys(std::vector<std::string> keys) {
    if (!keys.empty() && keys.front() == "-l") keys.insert(keys.begin() + 1, "--");  // "-4"
    keys.insert(keys.begin(), {"send-keys", "-t", "zs"});
    ASSERT_EQ(Tmux(keys).status, 0);
  }

  void Literal(const std::string& text) { Keys({"-l", text}); }

  // Entries typed and ended with Enter.
  void Enter(std::initializer_list<std::string_view> entries) {
    for (const std::string_view entry : entries) {
      if (!entry.empty()) Literal(std::string(entry));
      Keys({"Enter"});
    }
  }

  // ESC on its own: the pause lets the wait for a longer sequence run out.
  void Escape() {
    Keys({"Escape"});
    Sleep(250);
  }

  std::string Capture() { return Tmux({"capture-pane", "-p", "-t", "zs"}).out; }

  std::vector<Row> Screen() {
    return ScreenParser().Parse(Tmux({"capture-pane", "-p", "-e", "-t", "zs"}).out);
  }

  std::pair<int, int> Cursor() {
    std::istringstream reply(
        Tmux({"display-message", "-p", "-t", "zs", "#{cursor_x} #{cursor_y}"}).out);
    std::pair<int, int> cursor{-1, -1};
    reply >> cursor.first >> cursor.second;
    return cursor;
  }

  bool WaitForTextToGo(std::string_view text) {
    for (int tries = 0; tries < 400; ++tries) {
      if (Capture().find(text) == std::string::npos) return true;
      Sleep(25);
    }
    return false;
  }

  bool WaitForText(std::string_view text, int occurrences = 1) {
    for (int tries = 0; tries < 400; ++tries) {
      const std::string screen = Capture();
      int found = 0;
      for (std::size_t at = screen.find(text); at != std::string::npos;
           at = screen.find(text, at + 1)) {
        ++found;
      }
      if (found >= occurrences) return true;
      Sleep(25);
    }
    return false;
  }

  // The cursor has moved from `at`: the first effect of whatever is typed there.
  bool WaitForCursorToLeave(std::pair<int, int> at) {
    for (int tries = 0; tries < 400; ++tries) {
      if (Cursor() != at) return true;
      Sleep(25);
    }
    return false;
  }

  // The closing prompt, the last thing written for an equation, is on the screen in full.
  bool WaitForClosingPrompt() {
    return WaitForText(ClosingPrompt.substr(0, ClosingPrompt.size() - 1));
  }

  std::optional<int> ExitStatus(int waitMs = 10000) {
    for (int tries = 0; tries < waitMs / 25; ++tries) {
      std::ifstream file(statusFile_);
      int status = -1;
      if (file >> status) return status;
      Sleep(25);
    }
    return std::nullopt;
  }

  bool Running() { return !std::filesystem::exists(statusFile_); }

 private:
  std::string tmux_;
  std::string socket_;
  std::string statusFile_;
};

// The rows from the one that starts with `prefix`, as colour runs.
std::vector<std::string> RunsFrom(const std::vector<Row>& screen, std::string_view prefix,
                                  std::size_t count) {
  std::vector<std::string> runs;
  for (std::size_t r = 0; r < screen.size(); ++r) {
    if (Text(screen[r]).rfind(prefix, 0) != 0) continue;
    for (std::size_t i = r; i < screen.size() && i < r + count; ++i)
      runs.push_back(Runs(screen[i]));
    break;
  }
  return runs;
}

// tmux tells no background, and here nothing else does: the heading and the form are the
// terminal's own colour in bold, which reads on any background.
TEST_F(TerminalTest, HeadingIsBoldWithTheFormLineInGrey) {
  Start();
  const std::vector<Row> screen = Screen();
  ASSERT_GE(screen.size(), 8u);
  EXPECT_EQ(Runs(screen[0]), "[-1 bold]First degree complex equations in one variable");
  EXPECT_EQ(Runs(screen[1]), "[-1 bold]==============================================");
  EXPECT_EQ(Runs(screen[2]), "");
  EXPECT_EQ(Runs(screen[3]),
            "[-1]Solving equations of the form [-1 bold]m1(a1z + b1) = m2(a2z + b2)[-1],");
  EXPECT_EQ(
      Runs(screen[4]),
      InGrey("where z is a complex variable and m1,a1,b1,m2,a2,b2 are complex coefficients."));
  EXPECT_EQ(Runs(screen[5]), "");
  EXPECT_EQ(Runs(screen[6]), InGrey("Please, enter the equation coefficients:"));
  EXPECT_EQ(Runs(screen[7]), InGrey("  m1 ?"));
  for (std::size_t r = 8; r < screen.size(); ++r) EXPECT_EQ(Runs(screen[r]), "") << "row " << r;
  // The earlier output is gone, and the cursor waits after the prompt's closing blank.
  EXPECT_EQ(Capture().find("earlier output"), std::string::npos);
  EXPECT_EQ(Cursor(), std::make_pair(7, 7));
}

// tmux has no background to tell the program (nothing is attached): COLORFGBG says it. The
// heading and the result take colours of the 256-colour cube that read on that background,
// darker ones on a light background, bright ones on a dark one; a COLORFGBG without a
// background says nothing; and with NO_COLOR everything is in the terminal's own colours.
TEST_F(TerminalTest, ColoursFollowTheBackgroundTheEnvironmentNames) {
  struct BackgroundCase {
    const char* environment;
    std::string heading, form, result;
  };
  const std::string light = "[1130]First degree complex equations in one variable";
  const std::string lightForm =
      "[-1]Solving equations of the form [1130]m1(a1z + b1) = m2(a2z + b2)[-1],";
  const std::string lightResult = "[-1]The equation has a unique solution: [1028]z = 1";
  const std::string dark = "[1226]First degree complex equations in one variable";
  const std::string darkForm =
      "[-1]Solving equations of the form [1226]m1(a1z + b1) = m2(a2z + b2)[-1],";
  const std::string darkResult = "[-1]The equation has a unique solution: [1046]z = 1";
  const std::string unknown = "[-1 bold]First degree complex equations in one variable";
  const std::string unknownForm =
      "[-1]Solving equations of the form [-1 bold]m1(a1z + b1) = m2(a2z + b2)[-1],";
  const std::string unknownResult = "[-1]The equation has a unique solution: [-1 bold]z = 1";
  const BackgroundCase cases[] = {
      {"COLORFGBG='0;15'", light, lightForm, lightResult},
      {"COLORFGBG='0;default;15'", light, lightForm, lightResult},  // as rxvt-unicode sets it
      {"COLORFGBG='15;0'", dark, darkForm, darkResult},
      {"COLORFGBG='0;default'", unknown, unknownForm, unknownResult},
      {"NO_COLOR=1 COLORFGBG='0;15'", "[-1]First degree complex equations in one variable",
       "[-1]Solving equations of the form m1(a1z + b1) = m2(a2z + b2),",
       "[-1]The equation has a unique solution: z = 1"},
  };
  for (const BackgroundCase& c : cases) {
    SCOPED_TRACE(c.environment);
    Start("", c.environment);
    Enter({"1", "1", "-1", "0"});
    ASSERT_TRUE(WaitForText(ClosingPrompt.substr(0, 20))) << Capture();
    const std::vector<Row> screen = Screen();
    EXPECT_EQ(Runs(screen.at(0)), c.heading);
    EXPECT_EQ(Runs(screen.at(3)), c.form);
    EXPECT_EQ(RunsFrom(screen, "The equation has", 1).at(0), c.result);
  }
}

struct VerdictCase {
  std::initializer_list<std::string_view> entries;
  std::vector<std::string> rows;  // from "The equation has" on
};

TEST_F(TerminalTest, ResultLineIsSplitInColourByVerdict) {
  const std::string prompt = InGrey(ClosingPrompt.substr(0, ClosingPrompt.size() - 1));
  // clang-format off
  const VerdictCase cases[] = {
      {{"1", "1", "-1", "0"}, {"[-1]The equation has a unique solution: [-1 bold]z = 1", "", prompt}},
      {{"i", "1", "1", "1", "1", "0"},
       {"[-1]The equation has a unique solution: [-1 bold]z = -0.5+0.5i", "", prompt}},
      {{"2", "1", "3", "1", "2", "5"}, {"[-1]The equation has [-1 bold]no solution", prompt, ""}},
      {{"2", "1", "3", "1", "2", "6"},
       {"[-1]The equation has [-1 bold]an infinity of solutions", prompt, ""}},
  };
  // clang-format on
  for (const VerdictCase& c : cases) {
    SCOPED_TRACE(c.rows[0]);
    Start();
    Enter(c.entries);
    ASSERT_TRUE(WaitForText(ClosingPrompt.substr(0, 20))) << Capture();
    const std::vector<Row> screen = Screen();
    EXPECT_EQ(RunsFrom(screen, "The equation has", 3), c.rows);
    // The entries are echoed in grey, and the cursor waits after the prompt's closing blank.
    EXPECT_EQ(RunsFrom(screen, "  b1 ? ", 1).at(0).rfind("[-1]  b1 ? ", 0), 0u);
    const auto [x, y] = Cursor();
    EXPECT_EQ(x, static_cast<int>(ClosingPrompt.size()));
    EXPECT_EQ(Text(screen.at(static_cast<std::size_t>(y))).rfind("ENTER ESC", 0), 0u);
  }
}

struct EditCase {
  const char* name;
  std::vector<std::vector<std::string>> keys;  // send-keys arguments; {"pause"} waits
  std::string_view shown;                      // the entry's line as it is left on the screen
  std::string_view z;                          // z = -b1, since m1 = a1 = 1 and m2 = 0
};

TEST_F(TerminalTest, EditingKeysTypedIntoAnEntry) {
  // clang-format off
  const EditCase cases[] = {
      {"Home then overwrite", {{"-l", "123"}, {"Home"}, {"-l", "9"}}, "  b1 ? 923", "-923"},
      {"Backspace away from the end", {{"-l", "123"}, {"Left"}, {"BSpace"}}, "  b1 ? 123", "-123"},
      {"Left does not cut the text", {{"-l", "123"}, {"Left"}, {"Left"}}, "  b1 ? 123", "-123"},
      {"Left, Right and overwrite", {{"-l", "123"}, {"Left"}, {"Left"}, {"Right"}, {"-l", "7"}}, "  b1 ? 127", "-127"},
      {"Home, End, then type", {{"-l", "12"}, {"Home"}, {"End"}, {"-l", "4"}}, "  b1 ? 124", "-124"},
      {"Backspace at the end", {{"-l", "125"}, {"BSpace"}, {"BSpace"}}, "  b1 ? 1", "-1"},
      {"ESC clears the line", {{"-l", "12"}, {"Escape"}, {"pause"}, {"-l", "5"}}, "  b1 ? 5", "-5"},
      {"ESC from the middle", {{"-l", "123"}, {"Home"}, {"Escape"}, {"pause"}, {"-l", "6"}}, "  b1 ? 6", "-6"},
      {"Ctrl+Y clears the line", {{"-l", "12"}, {"C-y"}, {"-l", "7"}}, "  b1 ? 7", "-7"},
      {"Ctrl+S is Backspace", {{"-l", "12"}, {"C-s"}, {"-l", "4"}}, "  b1 ? 14", "-14"},
      {"keys without an edit", {{"-l", "3"}, {"Up"}, {"Down"}, {"PageUp"}, {"F5"}, {"C-z"}}, "  b1 ? 3", "-3"},
  };
  // clang-format on
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    Enter({"1", "1"});
    for (const std::vector<std::string>& key : c.keys) {
      if (key == std::vector<std::string>{"pause"}) {
        Sleep(250);
      } else {
        Keys(key);
      }
    }
    Keys({"Enter"});
    Enter({"0"});
    ASSERT_TRUE(WaitForClosingPrompt()) << Capture();
    const std::string text = Capture();
    EXPECT_NE(text.find(std::string(c.shown) + "\n  m2 ? 0\n"), std::string::npos) << text;
    EXPECT_NE(text.find("a unique solution: z = " + std::string(c.z) + "\n"), std::string::npos)
        << text;
  }
}

TEST_F(TerminalTest, CtrlCInAnEntryIsACharacterNotAnInterrupt) {
  Start();
  Keys({"C-c"});
  Keys({"Enter"});
  ASSERT_TRUE(WaitForText("  m1 ?", 2)) << Capture();
  Enter({"1", "1", "-1", "0"});
  ASSERT_TRUE(WaitForText("z = 1")) << Capture();
  EXPECT_TRUE(Running());
}

TEST_F(TerminalTest, AnyKeyButEscAtTheClosingPromptStartsANewEquation) {
  // If a key's second code leaked, it would be typed into m1 ("K" after Left) and the entry
  // below would be refused or changed. A leaked code is read before the sentinel "2" typed
  // after the key, so the first change on the screen is the leak's, if there is one.
  const std::vector<std::string> keys[] = {{"Left"},  {"F1"},    {"M-a"},    {"C-c"}, {"Up"},
                                           {"Home"},  {"End"},   {"BTab"},   {"DC"},  {"-l", "x"},
                                           {"Enter"}, {"Space"}, {"C-Left"}, {"M-F4"}};
  for (const std::vector<std::string>& key : keys) {
    SCOPED_TRACE(key.back());
    Start();
    Enter({"1", "1", "-1", "0"});
    ASSERT_TRUE(WaitForText(ClosingPrompt.substr(0, 20))) << Capture();
    Keys(key);
    for (int tries = 0; tries < 200 && Capture().find("The equation has") != std::string::npos;
         ++tries) {
      Sleep(25);
    }
    ASSERT_TRUE(WaitForText("  m1 ?")) << Capture();
    Literal("2");
    ASSERT_TRUE(WaitForCursorToLeave({7, 7})) << Capture();
    EXPECT_EQ(Runs(Screen().at(7)), InGrey("  m1 ? 2"));
    EXPECT_EQ(Cursor(), std::make_pair(8, 7));
    Enter({"", "1", "-4", "0"});
    ASSERT_TRUE(WaitForText("z = 4")) << Capture();
    const std::string text = Capture();
    EXPECT_NE(text.find("  m1 ? 2\n  a1 ? 1\n  b1 ? -4\n  m2 ? 0\n"), std::string::npos) << text;
    EXPECT_TRUE(Running());
  }
}

TEST_F(TerminalTest, EscAtTheClosingPromptEndsWithStatusZeroAndLeavesTheScreen) {
  Start();
  Enter({"1", "1", "-1", "0"});
  ASSERT_TRUE(WaitForClosingPrompt()) << Capture();
  const std::string before = Capture();
  const std::pair<int, int> cursor = Cursor();
  EXPECT_EQ(cursor.first, static_cast<int>(ClosingPrompt.size()));
  Keys({"Escape"});
  const std::optional<int> status = ExitStatus();
  ASSERT_TRUE(status.has_value()) << "the program did not end";
  EXPECT_EQ(*status, 0);
  EXPECT_EQ(Capture(), before);
  EXPECT_EQ(Cursor(), cursor);
}

TEST_F(TerminalTest, SecondPassIsClearedInGreyOnTheTerminalsOwnBackground) {
  Start();
  Enter({"2", "1", "3", "1", "2", "5"});
  ASSERT_TRUE(WaitForText(ClosingPrompt.substr(0, 20))) << Capture();
  Keys({"-l", "n"});
  ASSERT_TRUE(WaitForText("  m1 ?")) << Capture();
  for (int tries = 0; tries < 200 && Capture().find("no solution") != std::string::npos; ++tries) {
    Sleep(25);
  }
  // The sentinel "3" typed into m2: once it shows, everything written before it is on the screen.
  Enter({"1", "1", "-1"});
  Literal("3");
  ASSERT_TRUE(WaitForText("  m2 ? 3")) << Capture();
  const std::vector<Row> screen = Screen();
  EXPECT_EQ(Runs(screen.at(0)), "[-1 bold]First degree complex equations in one variable");
  EXPECT_EQ(Runs(screen.at(7)), InGrey("  m1 ? 1"));
  EXPECT_EQ(Runs(screen.at(9)), InGrey("  b1 ? -1"));
  EXPECT_EQ(Runs(screen.at(10)), InGrey("  m2 ? 3"));
  // Nothing of the first pass is left, and no cell has a background of its own.
  for (std::size_t r = 11; r < screen.size(); ++r) EXPECT_EQ(Runs(screen[r]), "") << "row " << r;
  for (const Row& row : screen) {
    for (const Cell& cell : row) EXPECT_EQ(cell.bg, Default) << Text(row);
  }
}

TEST_F(TerminalTest, LongSolutionWrapsAtTheRightEdge) {
  Start();
  // z = -b1, with b1 sixty ones: shown with its first 17 significant digits, then zeros.
  Enter({"1", "1", std::string(60, '1'), "0"});
  ASSERT_TRUE(WaitForText(ClosingPrompt.substr(0, 20))) << Capture();
  const std::string z = "-11111111111111112" + std::string(43, '0');
  const std::string line = "The equation has a unique solution: z = " + z;
  const std::vector<std::string> rows = RunsFrom(Screen(), "The equation has", 4);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], "[-1]The equation has a unique solution: [-1 bold]z = " + z.substr(0, 40));
  EXPECT_EQ(rows[1], "[-1 bold]" + z.substr(40));
  EXPECT_EQ(rows[2], "");
  EXPECT_EQ(rows[3], InGrey(ClosingPrompt.substr(0, ClosingPrompt.size() - 1)));
  EXPECT_EQ(line.size(), 101u);
}

// However the program ends, the terminal is left with the settings it had before.
struct Ending {
  const char* name;
  int signal;  // sent from outside once the first prompt shows; 0 for none
  std::vector<std::string> keys;
  int status;
};

void PrintTo(const Ending& ending, std::ostream* out) {
  *out << ending.name;
}

class TerminalIsGivenBack : public TerminalTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(TerminalIsGivenBack, WithTheSettingsItHadBefore) {
  const Ending& ending = GetParam();
  if (ending.signal != 0 && !testing::HasProc()) GTEST_SKIP() << testing::NoProc;
  Start();
  if (ending.signal != 0) {
    const pid_t pid = ProgramPid();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, ending.signal), 0);
  }
  if (!ending.keys.empty()) Keys(ending.keys);
  const std::optional<int> status = ExitStatus();
  ASSERT_TRUE(status.has_value()) << Capture();
  EXPECT_EQ(*status, ending.status);
  EXPECT_EQ(ReadSettings("after"), ReadSettings("before"));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Endings, TerminalIsGivenBack, ::testing::Values(
    Ending{"Esc", 0, {"1", "Enter", "1", "Enter", "-1", "Enter", "0", "Enter", "Escape"}, 0},
    Ending{"BreakKey", 0, {"1", "2", "C-\\"}, 128 + SIGQUIT},
    Ending{"Sigterm", SIGTERM, {}, 128 + SIGTERM},
    Ending{"Sighup", SIGHUP, {}, 128 + SIGHUP},
    Ending{"Sigint", SIGINT, {}, 128 + SIGINT},
    Ending{"Crash", SIGSEGV, {}, 128 + SIGSEGV},
    Ending{"Abort", SIGABRT, {}, 128 + SIGABRT}),
    [](const ::testing::TestParamInfo<Ending>& ending) { return std::string(ending.param.name); });
// clang-format on

// Input that ends: the program ends at once with status 0, and the settings are untouched.
TEST_F(TerminalTest, TerminalIsGivenBackAtTheEndOfPipedInput) {
  Start("1\n1\n");
  const std::optional<int> status = ExitStatus();
  ASSERT_TRUE(status.has_value()) << Capture();
  EXPECT_EQ(*status, 0);
  EXPECT_EQ(ReadSettings("after"), ReadSettings("before"));
}

// A stop from outside gives the terminal back while stopped; on continue the keys are raw again
// (Ctrl+C is a character, and the entry goes on), and the run ends as usual.
TEST_F(TerminalTest, StopGivesTheTerminalBackAndContinueTakesItAgain) {
  if (!testing::HasProc()) GTEST_SKIP() << testing::NoProc;
  Start();
  const pid_t pid = ProgramPid();
  ASSERT_GT(pid, 0);
  Literal("7");
  ASSERT_TRUE(WaitForText("m1 ? 7"));
  const std::string raw = SettingsNow();
  ASSERT_EQ(kill(pid, SIGTSTP), 0);
  for (int tries = 0; tries < 400 && !Stopped(pid); ++tries) Sleep(25);
  ASSERT_TRUE(Stopped(pid));
  EXPECT_EQ(SettingsNow(), ReadSettings("before"));
  ASSERT_EQ(kill(pid, SIGCONT), 0);
  // Running again comes before the handler of SIGCONT has taken the terminal: a key typed in
  // between would meet the terminal's own settings, so the test waits for the raw ones.
  for (int tries = 0; tries < 400 && SettingsNow() != raw; ++tries) Sleep(25);
  ASSERT_EQ(SettingsNow(), raw);
  Keys({"C-c"});
  ASSERT_TRUE(WaitForText("m1 ? 7?")) << Capture();  // Ctrl+C echoed as a placeholder
  Keys({"Enter"});
  ASSERT_TRUE(WaitForText("m1 ?", 2)) << Capture();  // refused: it holds a control code
  Enter({"1", "1", "-1", "0"});
  ASSERT_TRUE(WaitForText(ClosingPrompt.substr(0, 20))) << Capture();
  Keys({"Escape"});
  const std::optional<int> status = ExitStatus();
  ASSERT_TRUE(status.has_value()) << Capture();
  EXPECT_EQ(*status, 0);
  EXPECT_EQ(ReadSettings("after"), ReadSettings("before"));
}

// A stop that the kernel drops (the program's process group is orphaned) takes the terminal
// back at once: the keys stay raw and the colours are sent again before the next echo.
TEST_F(TerminalTest, StopThatCannotHappenLeavesTheTerminalRaw) {
  if (!testing::HasProc()) GTEST_SKIP() << testing::NoProc;
  StartAsWindowCommand();
  const pid_t pid = PanePid();
  ASSERT_GT(pid, 0);
  const std::string raw = SettingsNow();
  // Taken again, the program draws its screen again as it was: the text written over it goes,
  // which shows that the stop's handler has run to its end.
  WriteToPane("written over");
  ASSERT_TRUE(WaitForText("written over")) << Capture();
  ASSERT_EQ(kill(pid, SIGTSTP), 0);
  ASSERT_TRUE(WaitForTextToGo("written over")) << Capture();
  EXPECT_FALSE(Stopped(pid));
  EXPECT_EQ(SettingsNow(), raw);
  // A terminal left cooked would echo "12^[[D3" itself and hand nothing over before Enter; the
  // "3" shows where Left put the cursor.
  Literal("12");
  Keys({"Left"});
  Literal("3");
  ASSERT_TRUE(WaitForText("  m1 ? 13")) << Capture();
  EXPECT_EQ(Runs(Screen().at(7)), InGrey("  m1 ? 13"));
  EXPECT_EQ(Cursor(), std::make_pair(9, 7));
  Keys({"Enter"});
  ASSERT_TRUE(WaitForText("  a1 ?")) << Capture();
  EXPECT_EQ(Runs(Screen().at(7)), InGrey("  m1 ? 13"));
}

std::string Failure(const char* what, int error) {
  return std::string("zsolve: ") + what + ": " + std::strerror(error) + "\n";
}

// An output that cannot be written, or an input that cannot be read, ends the run at once: the
// terminal as it was, one line on standard error, status 1. A closed pipe with SIGPIPE at its
// default ends it by that signal instead, as it ends other tools.
struct FailedRun {
  const char* name;
  const char* command;            // bash, run in the pane; z is zsolve, its stderr kept
  std::vector<std::string> keys;  // typed once it has started
  int status;
  std::string error;  // all of its standard error
};

void PrintTo(const FailedRun& run, std::ostream* out) {
  *out << run.name;
}

class FailedRunEnds : public TerminalTest, public ::testing::WithParamInterface<FailedRun> {};

TEST_P(FailedRunEnds, AtOnceWithTheTerminalAsItWas) {
  const FailedRun& run = GetParam();
  if (std::string_view(run.command).find("/dev/full") != std::string_view::npos &&
      !testing::HasDevFull()) {
    GTEST_SKIP() << testing::NoDevFull;
  }
  NewSocket();
  const std::string zsolve =
      "z() { " + ProgramCommand() + " \"$@\" 2> " + ShellQuote(ErrorFile()) + "; }; ";
  StartJob("bash", zsolve + "(" + run.command + ")");
  if (!run.keys.empty()) {
    ASSERT_TRUE(WaitForTheTerminalTakenOrTheEnd()) << Capture();
    Keys(run.keys);
  }
  // A safety bound for a run that would go on for ever, not a measure of speed.
  const std::optional<int> status = ExitStatus(5000);
  ASSERT_TRUE(status.has_value()) << "still running after 5 s\n" << Capture();
  EXPECT_EQ(*status, run.status);
  std::ifstream errors(ErrorFile());
  const std::string error{std::istreambuf_iterator<char>(errors), {}};
  EXPECT_EQ(error, run.error);
  EXPECT_EQ(ReadSettings("after"), ReadSettings("before"));
}

INSTANTIATE_TEST_SUITE_P(
    Failures, FailedRunEnds,
    ::testing::Values(
        FailedRun{"ClosedPipeWithSigpipeIgnored",
                  "trap '' PIPE; yes 1 | z | head -c 1 > /dev/null; exit ${PIPESTATUS[1]}",
                  {},
                  1,
                  Failure("write error", EPIPE)},
        FailedRun{"ClosedPipe",
                  "yes 1 | z | head -c 1 > /dev/null; exit ${PIPESTATUS[1]}",
                  {},
                  128 + SIGPIPE,
                  ""},
        FailedRun{"FullDisk", "yes 1 | z > /dev/full", {}, 1, Failure("write error", ENOSPC)},
        FailedRun{"FullDiskUpToEsc",
                  "printf '1\\n1\\n1\\n0\\n\\033' | z > /dev/full",
                  {},
                  1,
                  Failure("write error", ENOSPC)},
        FailedRun{"ClosedOutput",
                  "printf '1\\n1\\n1\\n0\\n\\033' | z >&-",
                  {},
                  1,
                  Failure("write error", EBADF)},
        FailedRun{
            "HelpIntoAFullDisk", "z --help > /dev/full", {}, 1, Failure("write error", ENOSPC)},
        FailedRun{
            "VersionWithClosedOutput", "z --version >&-", {}, 1, Failure("write error", EBADF)},
        FailedRun{
            "InputIsADirectory", "z < /tmp > /dev/null", {}, 1, Failure("read error", EISDIR)},
        FailedRun{"InputOpenOnlyForWriting",
                  "z 0> /dev/null > /dev/null",
                  {},
                  1,
                  Failure("read error", EBADF)},
        FailedRun{"KeysFromTheTerminalOutputIntoAFullDisk",
                  "z > /dev/full",
                  {"Escape"},
                  1,
                  Failure("write error", ENOSPC)},
        FailedRun{
            "TerminalOpenOnlyForWriting", "z 0> /dev/tty", {}, 1, Failure("read error", EBADF)}),
    [](const ::testing::TestParamInfo<FailedRun>& run) { return std::string(run.param.name); });

}  // namespace
}  // namespace zsolve
