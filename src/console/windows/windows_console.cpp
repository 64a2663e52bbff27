// The Windows edge: the process's console, or its redirected standard handles, as the console.
// Key events become codes here and go into the core's queue of codes as they are; what the core
// draws is painted into the cells of the visible window from its screen operations; the
// console's palette is handed to the core, which chooses readable colours from it; the input
// mode is put back at each end. Nothing here decides what a key or a byte means.
#include <windows.h>

#include <array>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console_state.hpp"
#include "console/edge.hpp"
#include "console/input/keyboard_events.hpp"
#include "console/windows/cell_painter.hpp"

namespace zsolve {

namespace {

// Raw key events only: no line editing, no echo, Ctrl+c as a key, no mouse or window events,
// no escape sequences for keys. Quick edit and insert mode stay as found.
constexpr DWORD KeptInputFlags =
    ENABLE_EXTENDED_FLAGS | ENABLE_QUICK_EDIT_MODE | ENABLE_INSERT_MODE;

struct WindowsEdge {
  HANDLE input = INVALID_HANDLE_VALUE;
  HANDLE output = INVALID_HANDLE_VALUE;
  bool consoleInput = false;   // input is a console: key events
  bool consoleOutput = false;  // output is a console screen buffer
  DWORD foundInputMode = 0;
  SMALL_RECT window{};  // the visible window at start: the screen area
  int width = 80;       // of the window, in cells
  int height = 25;
  bool fullWidth = false;       // the window is as wide as the buffer: its cells are one run
  std::vector<PaintOp> paints;  // of one flush; kept for its capacity
  KeyEventState keys;
};

WindowsEdge edge;

// Ctrl+Break and the closing of the window are handled on a thread of their own: the lock
// makes the giving back wait for a write under way, and no write follows it.
SRWLOCK outputLock = SRWLOCK_INIT;
volatile LONG givenBack = 0;

Console& TheConsole() {
  static Console console;
  return console;
}

// Once only. The output mode and the console's own attribute were never changed: cells are
// painted with their attributes, so there is nothing else to put back.
void GiveConsoleBack() {
  if (InterlockedExchange(&givenBack, 1) != 0) return;
  if (edge.consoleInput) SetConsoleMode(edge.input, edge.foundInputMode);
}

void GiveConsoleBackAfterWrites() {
  AcquireSRWLockExclusive(&outputLock);
  GiveConsoleBack();
  ReleaseSRWLockExclusive(&outputLock);
}

// The system's text for an error code, without its line end.
std::string ErrorText(DWORD error) {
  char* text = nullptr;
  const DWORD size = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string message = size == 0 ? "error " + std::to_string(error) : std::string(text, size);
  if (text != nullptr) LocalFree(text);
  while (!message.empty() &&
         (message.back() == '\n' || message.back() == '\r' || message.back() == ' ')) {
    message.pop_back();
  }
  return message;
}

// A lasting failure of the output or the input: the console is given back as at ESC, one line
// on standard error says why (when it can be written), and the run ends with status 1.
[[noreturn]] void EndOnFailure(const char* what, DWORD error) {
  GiveConsoleBack();
  const std::string line = std::string("zsolve: ") + what + ": " + ErrorText(error) + "\r\n";
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), line.data(), static_cast<DWORD>(line.size()), &written,
            nullptr);
  std::exit(1);
}

// Redirected output: the bytes as they are. 0 when all were written, else the error code; a
// closed pipe is an error like any other, as Windows has no signal for it.
DWORD WriteAll(std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    if (!WriteFile(edge.output, bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                   nullptr)) {
      return GetLastError();
    }
    if (written == 0) return ERROR_WRITE_FAULT;  // no progress would ever be made
    bytes.remove_prefix(written);
  }
  return 0;
}

COORD CellOf(int column, int line) {
  return COORD{static_cast<SHORT>(edge.window.Left + column),
               static_cast<SHORT>(edge.window.Top + line)};
}

// Blanks from the start of the line, running on into the next lines for more than a width.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): a line, then how many cells from it
void FillCells(int line, int count, std::uint8_t attribute) {
  DWORD done = 0;
  const auto cells = static_cast<DWORD>(count);
  FillConsoleOutputCharacterA(edge.output, ' ', cells, CellOf(0, line), &done);
  FillConsoleOutputAttribute(edge.output, attribute, cells, CellOf(0, line), &done);
}

void ClearWindow(std::uint8_t attribute) {
  if (edge.fullWidth) {
    FillCells(0, edge.width * edge.height, attribute);
    return;
  }
  for (int line = 0; line < edge.height; ++line) FillCells(line, edge.width, attribute);
}

void Paint(const PaintOp& op) {
  DWORD done = 0;
  switch (op.kind) {
    case PaintKind::Text:
      WriteConsoleOutputCharacterA(edge.output, op.text.data(), static_cast<DWORD>(op.text.size()),
                                   CellOf(op.column, op.line), &done);
      FillConsoleOutputAttribute(edge.output, op.attribute, static_cast<DWORD>(op.text.size()),
                                 CellOf(op.column, op.line), &done);
      break;
    case PaintKind::ClearArea:
      ClearWindow(op.attribute);
      break;
    case PaintKind::ScrollUp: {
      // The lines below the top move up inside the window; the one left free is filled.
      const SMALL_RECT below{edge.window.Left, static_cast<SHORT>(edge.window.Top + 1),
                             edge.window.Right, edge.window.Bottom};
      CHAR_INFO blank{};
      blank.Char.AsciiChar = ' ';
      blank.Attributes = op.attribute;
      ScrollConsoleScreenBufferA(edge.output, &below, &edge.window, CellOf(0, 0), &blank);
      FillCells(edge.height - 1, edge.width, op.attribute);
      break;
    }
  }
}

// Console output: the core's screen operations painted into the cells of the window with the
// cell API, which every Windows console (and Wine's) carries out as meant. The cells are painted
// as far as the console takes them: a window made smaller leaves some out, and that is no
// reason to end.
void PaintOutput(const ScreenOutput& output, const ColourMap& colours) {
  AcquireSRWLockExclusive(&outputLock);
  if (givenBack == 0) {
    edge.paints.clear();
    PaintScreenOutput(output, colours, edge.paints);
    for (const PaintOp& op : edge.paints) Paint(op);
    const CellPosition cursor = CursorCell(output);
    SetConsoleCursorPosition(edge.output, CellOf(cursor.column, cursor.line));
  }
  ReleaseSRWLockExclusive(&outputLock);
}

// Redirected output, the bytes the core made for a terminal: one that cannot be written ends
// the run.
void WriteOutput(std::string_view bytes) {
  AcquireSRWLockExclusive(&outputLock);
  DWORD failure = 0;
  if (givenBack == 0) failure = WriteAll(bytes);
  ReleaseSRWLockExclusive(&outputLock);
  if (failure != 0) EndOnFailure("write error", failure);
}

KeyEvent KeyEventOf(const KEY_EVENT_RECORD& record) {
  KeyEvent event;
  event.keyDown = record.bKeyDown != FALSE;
  event.repeatCount = record.wRepeatCount;
  event.virtualKey = record.wVirtualKeyCode;
  event.scanCode = record.wVirtualScanCode;
  event.character = static_cast<char16_t>(record.uChar.UnicodeChar);
  event.controlKeys = record.dwControlKeyState;
  return event;
}

// Console input: the codes of the key events, into the core's queue of codes. Events that give
// no code (releases, modifiers, mouse, focus, window size) are read and dropped. A console input
// that cannot be read ends the run.
void ReadKeyCodes(std::vector<std::uint8_t>& codes) {
  const std::size_t before = codes.size();
  while (codes.size() == before) {
    INPUT_RECORD records[64];
    DWORD count = 0;
    if (!ReadConsoleInputW(edge.input, records, 64, &count)) {
      EndOnFailure("read error", GetLastError());
    }
    for (DWORD i = 0; i < count; ++i) {
      if (records[i].EventType != KEY_EVENT) continue;
      TranslateKeyEvent(edge.keys, KeyEventOf(records[i].Event.KeyEvent), codes);
    }
  }
}

// Redirected input: its bytes are the keys. A pipe or file is never waited on with a time
// limit (the core asks for none there); it ends at the end of the file or a pipe closed by its
// writer. Any other failure to read ends the run.
int ReadBytes(unsigned char* buffer, int capacity, int) {
  DWORD count = 0;
  if (ReadFile(edge.input, buffer, static_cast<DWORD>(capacity), &count, nullptr)) {
    return count == 0 ? -1 : static_cast<int>(count);
  }
  const DWORD error = GetLastError();
  if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return -1;
  EndOnFailure("read error", error);
}

[[noreturn]] void EndOfInput() {
  CloseConsole();
  std::exit(0);
}

// The key event the console makes of Ctrl+c while Ctrl+c is a key.
INPUT_RECORD CtrlCKeyPress() {
  INPUT_RECORD record{};
  record.EventType = KEY_EVENT;
  record.Event.KeyEvent.bKeyDown = TRUE;
  record.Event.KeyEvent.wRepeatCount = 1;
  record.Event.KeyEvent.wVirtualKeyCode = 'C';
  record.Event.KeyEvent.wVirtualScanCode = 46;
  record.Event.KeyEvent.uChar.UnicodeChar = 3;
  record.Event.KeyEvent.dwControlKeyState = LEFT_CTRL_PRESSED;
  return record;
}

// Ctrl+Break, the window closing, logoff and shutdown: the console is given back and the
// system's default handling ends the process. Ctrl+c is a key: Wine's console raises it as an
// event even so, and it goes back into the input as the key press it was.
BOOL WINAPI OnConsoleControl(DWORD control) {
  if (control == CTRL_C_EVENT && edge.consoleInput && givenBack == 0) {
    const INPUT_RECORD press = CtrlCKeyPress();
    DWORD written = 0;
    WriteConsoleInputW(edge.input, &press, 1, &written);
    return TRUE;
  }
  GiveConsoleBackAfterWrites();
  return FALSE;
}

// A crash: the crashing thread may be inside a write, so the lock is not waited for.
LONG WINAPI OnCrash(EXCEPTION_POINTERS*) {
  GiveConsoleBack();
  return EXCEPTION_CONTINUE_SEARCH;
}

void OnAbort(int signal) {
  GiveConsoleBack();
  // A handler has no one to tell of a failure.
  static_cast<void>(std::signal(signal, SIG_DFL));
  static_cast<void>(std::raise(signal));
}

// What the console's sixteen colours look like, so that the colours drawn can be chosen for
// contrast on its background (a light scheme as well as a dark one). A table of one colour
// tells nothing: Wine's console on a terminal reports every colour black.
std::optional<std::array<Rgb, 16>> ConsolePalette() {
  CONSOLE_SCREEN_BUFFER_INFOEX info{};
  info.cbSize = sizeof info;
  if (!GetConsoleScreenBufferInfoEx(edge.output, &info)) return std::nullopt;
  std::array<Rgb, 16> palette{};
  bool oneColour = true;
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const COLORREF colour = info.ColorTable[i];
    palette[i] = Rgb{GetRValue(colour), GetGValue(colour), GetBValue(colour)};
    oneColour = oneColour && palette[i] == palette[0];
  }
  if (oneColour) return std::nullopt;
  return palette;
}

bool InputIsUtf8() {
  UINT codePage = GetConsoleCP();
  if (codePage == 0) codePage = GetACP();  // no console: the system's code page
  return codePage == CP_UTF8;
}

ConsoleSetup FindSetup() {
  ConsoleSetup setup;
  edge.input = GetStdHandle(STD_INPUT_HANDLE);
  edge.output = GetStdHandle(STD_OUTPUT_HANDLE);
  edge.consoleInput = GetConsoleMode(edge.input, &edge.foundInputMode) != 0;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  edge.consoleOutput = GetConsoleScreenBufferInfo(edge.output, &info) != 0;
  if (edge.consoleOutput) {
    // The visible window, not the whole buffer with its history.
    edge.window = info.srWindow;
    edge.fullWidth = info.srWindow.Left == 0 && info.srWindow.Right + 1 == info.dwSize.X;
    setup.width = info.srWindow.Right - info.srWindow.Left + 1;
    setup.height = info.srWindow.Bottom - info.srWindow.Top + 1;
    setup.startAttribute = static_cast<std::uint8_t>(info.wAttributes & 0xFF);
    setup.palette = ConsolePalette();
    edge.width = setup.width;
    edge.height = setup.height;
  }
  setup.plainInput = !edge.consoleInput;
  setup.plainOutput = !edge.consoleOutput;
  setup.utf8Input = InputIsUtf8();
  return setup;
}

void TakeConsole() {
  if (edge.consoleInput) SetConsoleMode(edge.input, edge.foundInputMode & KeptInputFlags);
}

}  // namespace

Console& OpenConsole() {
  const ConsoleSetup setup = FindSetup();
  SetConsoleCtrlHandler(OnConsoleControl, TRUE);
  SetUnhandledExceptionFilter(OnCrash);
  // Should this fail, only an abort would end without giving the console back.
  static_cast<void>(std::signal(SIGABRT, OnAbort));
  TakeConsole();
  Console& console = TheConsole();
  // The colours are in the cells, so nothing from outside resets them.
  ConsoleIo io{.write = WriteOutput, .endOfInput = EndOfInput, .read = ReadBytes};
  if (edge.consoleInput) io.readCodes = ReadKeyCodes;
  if (edge.consoleOutput) io.paint = PaintOutput;
  console = MakeConsole(setup, io);
  return console;
}

void CloseConsole() {
  FlushOutput(TheConsole());
  GiveConsoleBackAfterWrites();
}

}  // namespace zsolve
