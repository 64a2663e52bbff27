// The whole program in a real terminal: zsolve runs in a tmux pane of 80x25 on a tmux server of
// its own, keys are sent with send-keys, and the screen is read back with its colours.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "main/run_program.hpp"

namespace zsolve {
namespace {

// Colours are the SGR parameters tmux reports: 37 LightGray, 92 LightGreen, 93 Yellow.
constexpr int Default = -1;  // the terminal's own colour

constexpr std::string_view ClosingPrompt =
    "ENTER ESC to terminate the program, any other key for new equation ";
constexpr int Width = 80;
constexpr int Height = 25;

struct Cell {
  char c = ' ';
  int fg = Default;
  int bg = Default;
};

using Row = std::vector<Cell>;

// Reads "capture-pane -e" output: text with SGR sequences, whose state carries across lines.
struct ScreenParser {
  int fg = Default;
  int bg = Default;

  void Apply(const std::vector<int>& parameters) {
    for (std::size_t i = 0; i < parameters.size(); ++i) {
      const int p = parameters[i];
      if (p == 0) {
        fg = bg = Default;
      } else if ((p >= 30 && p <= 37) || (p >= 90 && p <= 97)) {
        fg = p;
      } else if (p == 39) {
        fg = Default;
      } else if ((p >= 40 && p <= 47) || (p >= 100 && p <= 107)) {
        bg = p;
      } else if (p == 49) {
        bg = Default;
      } else if (p == 38 || p == 48) {
        // 256-colour or direct colour: recorded as a colour the program never uses
        const int code = p == 38 ? 1000 : 2000;
        (p == 38 ? fg : bg) = code;
        i += i + 1 < parameters.size() && parameters[i + 1] == 5 ? 2 : 4;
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
        rows.back().push_back({text[i], fg, bg});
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

// A row as runs of one colour: "[37]The equation has [92]no solution". Blanks in the terminal's
// own colours at the end of a row are left out; a background other than the terminal's own is
// written after the foreground, "[37/40]".
std::string Runs(const Row& row) {
  std::size_t end = row.size();
  while (end > 0 && row[end - 1].c == ' ' && row[end - 1].bg == Default) --end;
  std::string runs;
  std::optional<std::pair<int, int>> colours;
  for (std::size_t i = 0; i < end; ++i) {
    const std::pair<int, int> here{row[i].fg, row[i].bg};
    if (colours != here) {
      runs += '[' + std::to_string(here.first);
      if (here.second != Default) runs += '/' + std::to_string(here.second);
      runs += ']';
      colours = here;
    }
    runs += row[i].c;
  }
  return runs;
}

std::string InGrey(std::string_view text) {
  return "[37]" + std::string(text);
}

std::string FindOnPath(const char* name) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path == nullptr ? "" : path);
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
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
    std::filesystem::remove(statusFile_);
    socket_.clear();
  }

  testing::ProgramRun Tmux(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"-L", socket_, "-f", "/dev/null"});
    return testing::RunProgram(tmux_, arguments, "");
  }

  // A new server with the program in its pane; something is on the screen before the program
  // starts, so that its first clear shows.
  void Start() {
    Stop();
    static int sessions = 0;
    socket_ = "zsolve-test-" + std::to_string(getpid()) + "-" + std::to_string(++sessions);
    statusFile_ = ::testing::TempDir() + socket_ + ".status";
    std::filesystem::remove(statusFile_);
    const std::string command = "printf 'earlier output\\n'; " + ShellQuote(ZSOLVE_PROGRAM) +
                                "; echo $? > " + ShellQuote(statusFile_) + "; exec sleep 600";
    const testing::ProgramRun run = Tmux({"new-session", "-d", "-x", std::to_string(Width), "-y",
                                          std::to_string(Height), "-s", "zs", command});
    ASSERT_EQ(run.status, 0) << run.err;
    // Raw mode is taken with the pending input flushed: type only once the first prompt shows.
    ASSERT_TRUE(WaitForText("  m1 ?")) << Capture();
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

  // The screen has settled: the same text twice, some time apart.
  std::string SettledText() {
    std::string last = Capture();
    for (int tries = 0; tries < 40; ++tries) {
      Sleep(100);
      const std::string now = Capture();
      if (now == last) return now;
      last = now;
    }
    return last;
  }

  std::optional<int> ExitStatus() {
    for (int tries = 0; tries < 400; ++tries) {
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

TEST_F(TerminalTest, HeadingIsBrightYellowWithTheFormLineInGrey) {
  Start();
  const std::vector<Row> screen = Screen();
  ASSERT_GE(screen.size(), 8u);
  EXPECT_EQ(Runs(screen[0]), "[93]First degree complex equations in one variable");
  EXPECT_EQ(Runs(screen[1]), "[93]==============================================");
  EXPECT_EQ(Runs(screen[2]), "");
  EXPECT_EQ(Runs(screen[3]),
            "[37]Solving equations of the form [93]m1(a1z + b1) = m2(a2z + b2)[37],");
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

struct VerdictCase {
  std::initializer_list<std::string_view> entries;
  std::vector<std::string> rows;  // from "The equation has" on
};

TEST_F(TerminalTest, ResultLineIsSplitInColourByVerdict) {
  const std::string prompt = InGrey(ClosingPrompt.substr(0, ClosingPrompt.size() - 1));
  const VerdictCase cases[] = {
      {{"1", "1", "-1", "0"}, {"[37]The equation has a unique solution: [92]z = 1", "", prompt}},
      {{"i", "1", "1", "1", "1", "0"},
       {"[37]The equation has a unique solution: [92]z = -0.5+0.5i", "", prompt}},
      {{"2", "1", "3", "1", "2", "5"}, {"[37]The equation has [92]no solution", prompt, ""}},
      {{"2", "1", "3", "1", "2", "6"},
       {"[37]The equation has [92]an infinity of solutions", prompt, ""}},
  };
  for (const VerdictCase& c : cases) {
    SCOPED_TRACE(c.rows[0]);
    Start();
    Enter(c.entries);
    ASSERT_TRUE(WaitForText(ClosingPrompt.substr(0, 20))) << Capture();
    const std::vector<Row> screen = Screen();
    EXPECT_EQ(RunsFrom(screen, "The equation has", 3), c.rows);
    // The entries are echoed in grey, and the cursor waits after the prompt's closing blank.
    EXPECT_EQ(RunsFrom(screen, "  b1 ? ", 1).at(0).rfind("[37]  b1 ? ", 0), 0u);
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
  const EditCase cases[] = {
      {"Home then overwrite", {{"-l", "123"}, {"Home"}, {"-l", "9"}}, "  b1 ? 923", "-923"},
      {"Backspace away from the end", {{"-l", "123"}, {"Left"}, {"BSpace"}}, "  b1 ? 123", "-123"},
      {"Left does not cut the text", {{"-l", "123"}, {"Left"}, {"Left"}}, "  b1 ? 123", "-123"},
      {"Left, Right and overwrite",
       {{"-l", "123"}, {"Left"}, {"Left"}, {"Right"}, {"-l", "7"}},
       "  b1 ? 127",
       "-127"},
      {"Home, End, then type",
       {{"-l", "12"}, {"Home"}, {"End"}, {"-l", "4"}},
       "  b1 ? 124",
       "-124"},
      {"Backspace at the end", {{"-l", "125"}, {"BSpace"}, {"BSpace"}}, "  b1 ? 1", "-1"},
      {"ESC clears the line", {{"-l", "12"}, {"Escape"}, {"pause"}, {"-l", "5"}}, "  b1 ? 5", "-5"},
      {"ESC from the middle",
       {{"-l", "123"}, {"Home"}, {"Escape"}, {"pause"}, {"-l", "6"}},
       "  b1 ? 6",
       "-6"},
      {"Ctrl+Y clears the line", {{"-l", "12"}, {"C-y"}, {"-l", "7"}}, "  b1 ? 7", "-7"},
      {"Ctrl+S is Backspace", {{"-l", "12"}, {"C-s"}, {"-l", "4"}}, "  b1 ? 14", "-14"},
      {"keys without an edit",
       {{"-l", "3"}, {"Up"}, {"Down"}, {"PageUp"}, {"F5"}, {"C-z"}},
       "  b1 ? 3",
       "-3"},
  };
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
    ASSERT_TRUE(WaitForText("The equation has")) << Capture();
    const std::string text = SettledText();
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
  // below would be refused or changed.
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
    Sleep(150);  // a leaked code would be echoed by now
    EXPECT_EQ(Runs(Screen().at(7)), InGrey("  m1 ?"));
    EXPECT_EQ(Cursor(), std::make_pair(7, 7));
    Enter({"2", "1", "-4", "0"});
    ASSERT_TRUE(WaitForText("z = 4")) << Capture();
    const std::string text = Capture();
    EXPECT_NE(text.find("  m1 ? 2\n  a1 ? 1\n  b1 ? -4\n  m2 ? 0\n"), std::string::npos) << text;
    EXPECT_TRUE(Running());
  }
}

TEST_F(TerminalTest, EscAtTheClosingPromptEndsWithStatusZeroAndLeavesTheScreen) {
  Start();
  Enter({"1", "1", "-1", "0"});
  ASSERT_TRUE(WaitForText(ClosingPrompt.substr(0, 20))) << Capture();
  const std::string before = SettledText();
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
  Enter({"1", "1", "-1"});
  ASSERT_TRUE(WaitForText("  m2 ?")) << Capture();
  Sleep(150);
  const std::vector<Row> screen = Screen();
  EXPECT_EQ(Runs(screen.at(0)), "[93]First degree complex equations in one variable");
  EXPECT_EQ(Runs(screen.at(7)), InGrey("  m1 ? 1"));
  EXPECT_EQ(Runs(screen.at(9)), InGrey("  b1 ? -1"));
  EXPECT_EQ(Runs(screen.at(10)), InGrey("  m2 ?"));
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
  EXPECT_EQ(rows[0], "[37]The equation has a unique solution: [92]z = " + z.substr(0, 40));
  EXPECT_EQ(rows[1], "[92]" + z.substr(40));
  EXPECT_EQ(rows[2], "");
  EXPECT_EQ(rows[3], InGrey(ClosingPrompt.substr(0, ClosingPrompt.size() - 1)));
  EXPECT_EQ(line.size(), 101u);
}

}  // namespace
}  // namespace zsolve
