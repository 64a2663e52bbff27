// The screen that keys give at an 80x25 terminal: each byte of standard input is one key, read
// on its own with a pause after it, and the main loop runs until ESC ends it or the keys run
// out. Prints that screen as JSON, for the tests of the web page (web/test), which compare the
// page's terminal with it.
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

#include "console/scripted_terminal.hpp"
#include "main/main_loop.hpp"

namespace {

using zsolve::testing::ScreenModel;

std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

// One row of colours: palette indices, -1 for the terminal's own colour.
std::string ColourRow(const ScreenModel& screen, int row, bool foreground) {
  std::string text = "[";
  for (int column = 0; column < screen.width; ++column) {
    const zsolve::testing::Cell& cell = zsolve::testing::CellAt(screen, row, column);
    if (column > 0) text += ',';
    text += std::to_string(foreground ? cell.foreground : cell.background);
  }
  return text + "]";
}

bool PrintScreen(const ScreenModel& screen, bool ended) {
  std::string json = "{\"ended\":" + std::string(ended ? "true" : "false");
  json += ",\"cursor\":{\"row\":" + std::to_string(screen.row) +
          ",\"column\":" + std::to_string(screen.column) + "}";
  for (const bool foreground : {true, false}) {
    json += foreground ? ",\"foreground\":[" : ",\"background\":[";
    for (int row = 0; row < screen.height; ++row) {
      if (row > 0) json += ',';
      json += ColourRow(screen, row, foreground);
    }
    json += "]";
  }
  json += ",\"rows\":[";
  for (int row = 0; row < screen.height; ++row) {
    if (row > 0) json += ',';
    json += Quoted(zsolve::testing::RowText(screen, row));
  }
  json += "],\"faults\":[";
  for (std::size_t i = 0; i < screen.faults.size(); ++i) {
    if (i > 0) json += ',';
    json += Quoted(screen.faults[i]);
  }
  json += "]}\n";
  return std::fputs(json.c_str(), stdout) >= 0;
}

}  // namespace

int main() {
  const std::string keys{std::istreambuf_iterator<char>(std::cin), {}};
  zsolve::testing::ScriptedTerminal terminal;
  for (const char key : keys) {
    terminal.input.emplace_back(1, key);
    terminal.input.push_back(zsolve::testing::Pause);
  }
  zsolve::Console console = zsolve::MakeConsole(zsolve::testing::TerminalSetup(), terminal.Io());
  bool ended = true;
  try {
    zsolve::MainLoop(console);
  } catch (const zsolve::testing::InputEnded&) {
    ended = false;
  }
  zsolve::FlushOutput(console);
  return PrintScreen(terminal.screen, ended) ? 0 : 1;
}
