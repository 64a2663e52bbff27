// A smoke test of the Windows edge under Wine: puts synthetic key events into its own console
// input, reads them back through the edge and the console core, and writes what arrived, in
// colour, for tests/windows/run.sh to read off the screen.
#include <windows.h>

#include <string>
#include <vector>

#include "console/console.hpp"
#include "console/edge.hpp"

namespace {

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the virtual key, then the scan code
INPUT_RECORD Key(bool down, WORD virtualKey, WORD scan, wchar_t character, DWORD state,
                 WORD repeats = 1) {
  INPUT_RECORD record{};
  record.EventType = KEY_EVENT;
  record.Event.KeyEvent.bKeyDown = down ? TRUE : FALSE;
  record.Event.KeyEvent.wRepeatCount = repeats;
  record.Event.KeyEvent.wVirtualKeyCode = virtualKey;
  record.Event.KeyEvent.wVirtualScanCode = scan;
  record.Event.KeyEvent.uChar.UnicodeChar = character;
  record.Event.KeyEvent.dwControlKeyState = state;
  return record;
}

void Tap(std::vector<INPUT_RECORD>& records, WORD virtualKey, WORD scan, wchar_t character,
         DWORD state = 0) {
  records.push_back(Key(true, virtualKey, scan, character, state));
  records.push_back(Key(false, virtualKey, scan, character, state));
}

// What ReadKey must return for these: 97, 0 75, 0 53, 0 15, 65, 3, 27, 0 59.
std::vector<INPUT_RECORD> KeyEvents() {
  std::vector<INPUT_RECORD> records;
  Tap(records, 'A', 30, L'a');
  INPUT_RECORD focus{};
  focus.EventType = FOCUS_EVENT;
  records.push_back(focus);
  Tap(records, VK_LEFT, 75, 0, ENHANCED_KEY);
  Tap(records, VK_DIVIDE, 53, L'/', ENHANCED_KEY | NUMLOCK_ON);
  records.push_back(Key(true, VK_SHIFT, 42, 0, SHIFT_PRESSED));
  Tap(records, VK_TAB, 15, L'\t', SHIFT_PRESSED);
  records.push_back(Key(false, VK_SHIFT, 42, 0, 0));
  records.push_back(Key(true, VK_MENU, 56, 0, LEFT_ALT_PRESSED));
  Tap(records, VK_NUMPAD6, 77, 0, LEFT_ALT_PRESSED | NUMLOCK_ON);
  Tap(records, VK_NUMPAD5, 76, 0, LEFT_ALT_PRESSED | NUMLOCK_ON);
  records.push_back(Key(false, VK_MENU, 56, 0, NUMLOCK_ON));
  Tap(records, 'C', 46, 3, LEFT_CTRL_PRESSED);
  Tap(records, VK_ESCAPE, 1, 27);
  records.push_back(Key(true, VK_F1, 59, 0, 0, 3));
  return records;
}

// 1, 2, 3, Left, Backspace (no change), Home, 9, Enter: the line is 923.
std::vector<INPUT_RECORD> LineEvents() {
  std::vector<INPUT_RECORD> records;
  Tap(records, '1', 2, L'1');
  Tap(records, '2', 3, L'2');
  Tap(records, '3', 4, L'3');
  Tap(records, VK_LEFT, 75, 0, ENHANCED_KEY);
  Tap(records, VK_BACK, 14, 8);
  Tap(records, VK_HOME, 71, 0, ENHANCED_KEY);
  Tap(records, '9', 10, L'9');
  Tap(records, VK_RETURN, 28, 13);
  return records;
}

void Put(const std::vector<INPUT_RECORD>& records) {
  DWORD written = 0;
  WriteConsoleInputW(GetStdHandle(STD_INPUT_HANDLE), records.data(),
                     static_cast<DWORD>(records.size()), &written);
}

}  // namespace

int main() {
  zsolve::Console& console = zsolve::OpenConsole();
  zsolve::ClearScreen(console);
  Put(KeyEvents());
  std::string codes = "codes:";
  for (int i = 0; i < 12; ++i) {
    codes += ' ';
    codes += std::to_string(zsolve::ReadKey(console));
  }
  zsolve::WriteLine(console, codes);
  Put(LineEvents());
  zsolve::WriteText(console, "line ? ");
  const std::string line = zsolve::ReadLine(console);
  zsolve::SetTextColor(console, zsolve::Yellow);
  zsolve::WriteLine(console, "read: ", line);
  zsolve::SetTextColor(console, zsolve::LightGray);
  zsolve::WriteText(console, "end");
  zsolve::CloseConsole();
  return 0;
}
