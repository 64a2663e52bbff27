// The test terminal: printable ASCII, CR, LF, BS, and the few CSI sequences the console uses.
#include "screen_model.hpp"

#include <algorithm>
#include <cstdio>

#include "console/colours/palette.hpp"

namespace zsolve::testing {

namespace {

// A cell's place in `cells`, row by row.
std::size_t CellIndex(const ScreenModel& screen, int row, int column) {
  return static_cast<std::size_t>(row) * static_cast<std::size_t>(screen.width) +
         static_cast<std::size_t>(column);
}

// Blanks take the colours in force now, not the ones the screen started with, so a clear or scroll
// in yellow leaves cells with a yellow foreground.
Cell BlankCell(const ScreenModel& screen) {
  return {' ', screen.foreground, screen.background};
}

void Fault(ScreenModel& screen, const std::string& what) {
  screen.faults.push_back(what);
}

// Dropping one row at the front and adding one at the end keeps the vector at width times height,
// which CellIndex relies on.
void ScrollUp(ScreenModel& screen) {
  const auto width = static_cast<std::size_t>(screen.width);
  screen.cells.erase(screen.cells.begin(), screen.cells.begin() + static_cast<long>(width));
  screen.cells.insert(screen.cells.end(), width, BlankCell(screen));
}

// The column stays as it is, and on the last row the cursor stays too while the content moves up.
void Index(ScreenModel& screen) {
  if (screen.row + 1 < screen.height) {
    ++screen.row;
  } else {
    ScrollUp(screen);
  }
}

// The wrap is delayed: at width 10 the tenth character lands in column 9 and leaves the cursor
// there, and only an eleventh moves to column 0 of the next row. A full line followed by CR LF
// thus goes down one row, not two.
void Put(ScreenModel& screen, char c) {
  if (screen.pendingWrap) {
    screen.column = 0;
    Index(screen);
    screen.pendingWrap = false;
  }
  Cell& cell = screen.cells[CellIndex(screen, screen.row, screen.column)];
  cell = {c, screen.foreground, screen.background};
  if (screen.column + 1 < screen.width) {
    ++screen.column;
  } else {
    screen.pendingWrap = true;
  }
}

// Parameters apply from left to right, so "0;93" resets both colours first, then sets the
// foreground to 8 + SwapRedAndBlue(3), which is 14. Extended colours are not modelled: 38, 5 and
// 226 would each be recorded as a fault.
void SelectRendition(ScreenModel& screen, const std::vector<int>& parameters) {
  for (const int p : parameters) {
    if (p == 0) {
      screen.foreground = Own;
      screen.background = Own;
    } else if (p >= 30 && p <= 37) {
      screen.foreground = SwapRedAndBlue(p - 30);
    } else if (p >= 90 && p <= 97) {
      screen.foreground = 8 + SwapRedAndBlue(p - 90);
    } else if (p == 39) {
      screen.foreground = Own;
    } else if (p >= 40 && p <= 47) {
      screen.background = SwapRedAndBlue(p - 40);
    } else if (p >= 100 && p <= 107) {
      screen.background = 8 + SwapRedAndBlue(p - 100);
    } else if (p == 49) {
      screen.background = Own;
    } else {
      Fault(screen, "SGR parameter " + std::to_string(p));
    }
  }
}

// A parameter that is left out and one given as 0 both mean the default.
int First(const std::vector<int>& parameters, int fallback) {
  return parameters.empty() || parameters[0] == 0 ? fallback : parameters[0];
}

void ControlSequence(ScreenModel& screen, const std::vector<int>& parameters, char final) {
  switch (final) {
    case 'm':
      // Returning here keeps a pending wrap: a colour change after the last column must not cancel
      // it, as the cases that break do.
      SelectRendition(screen, parameters.empty() ? std::vector<int>{0} : parameters);
      return;
    case 'H':
      // Positions are sent counting from 1 and held within the screen: "3;7" gives row 2, column
      // 6.
      screen.row = std::min(First(parameters, 1), screen.height) - 1;
      screen.column =
          std::min(parameters.size() > 1 && parameters[1] > 0 ? parameters[1] : 1, screen.width) -
          1;
      break;
    case 'J':
      if (First(parameters, 0) != 2) Fault(screen, "ED other than 2");
      std::fill(screen.cells.begin(), screen.cells.end(), BlankCell(screen));
      break;
    case 'A':
      screen.row = std::max(0, screen.row - First(parameters, 1));
      break;
    case 'C':
      screen.column = std::min(screen.width - 1, screen.column + First(parameters, 1));
      break;
    default:
      Fault(screen, std::string("CSI final ") + final);
  }
  screen.pendingWrap = false;
}

// Returns the bytes used, or 0 when the sequence is not complete yet.
std::size_t EscapeSequence(ScreenModel& screen, std::string_view bytes) {
  if (bytes.size() < 2) return 0;
  if (bytes[1] != '[') {
    Fault(screen, "ESC not followed by [");
    // Only the ESC is used up, so the byte after it is then taken as ordinary input.
    return 1;
  }
  std::vector<int> parameters;
  int value = 0;
  bool any = false;
  for (std::size_t i = 2; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
      any = true;
    } else if (c == ';') {
      parameters.push_back(value);
      value = 0;
      any = false;
    } else {
      // This tells "[m", with no parameters, from "[3;H", whose empty last one counts as 0.
      if (any || !parameters.empty()) parameters.push_back(value);
      ControlSequence(screen, parameters, c);
      return i + 1;
    }
  }
  // No parsing state is kept; Feed holds the bytes and parses again from the ESC.
  return 0;
}

}  // namespace

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the size, then the colours, as stored
ScreenModel MakeScreen(int width, int height, int foreground, int background) {
  ScreenModel screen;
  screen.width = width;
  screen.height = height;
  screen.foreground = foreground;
  screen.background = background;
  // The index of row `height`, column 0 is one past the last cell, hence the cell count. The size
  // and colours must be set before this.
  screen.cells.assign(CellIndex(screen, height, 0), BlankCell(screen));
  return screen;
}

void Feed(ScreenModel& screen, std::string_view input) {
  std::string bytes = screen.held + std::string(input);
  screen.held.clear();
  std::size_t i = 0;
  while (i < bytes.size()) {
    // Where char is signed, bytes from 0x80 up would be negative and be reported wrongly.
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte == 0x1b) {
      const std::size_t used = EscapeSequence(screen, std::string_view(bytes).substr(i));
      if (used == 0) {
        screen.held = bytes.substr(i);
        return;
      }
      i += used;
      continue;
    }
    if (byte == '\r') {
      screen.column = 0;
      screen.pendingWrap = false;
    } else if (byte == '\n') {
      Index(screen);
      screen.pendingWrap = false;
    } else if (byte == '\b') {
      // BS stops at column 0 and never goes back to the row above.
      screen.column = std::max(0, screen.column - 1);
      screen.pendingWrap = false;
    } else if (byte >= 32 && byte < 127) {
      Put(screen, static_cast<char>(byte));
    } else {
      char name[32];
      static_cast<void>(std::snprintf(name, sizeof name, "raw byte 0x%02x", byte));  // it fits
      Fault(screen, name);
    }
    ++i;
  }
}

const Cell& CellAt(const ScreenModel& screen, int row, int column) {
  return screen.cells[CellIndex(screen, row, column)];
}

std::string RowText(const ScreenModel& screen, int row) {
  std::string text;
  for (int c = 0; c < screen.width; ++c) text += CellAt(screen, row, c).character;
  // In a blank row nothing is found, and npos + 1 wraps to 0, so the whole text is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace zsolve::testing
