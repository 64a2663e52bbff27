// ReadLine: the overwrite-only line editor, with its own echo through the cursor model.
#include <cstdint>
#include <string>

#include "console/console.hpp"
#include "console/console_state.hpp"
#include "console/input/key_codes.hpp"
#include "console/screen_writer.hpp"

namespace zsolve {

namespace {

// The text is ReadLine's own, so that it is returned without a copy.
struct LineEditor {
  std::string& text;
  std::size_t position = 0;  // characters of the text before the cursor
};

// Typing overwrites; at the last place the key is ignored and echoes nothing.
void Type(Console& console, LineEditor& editor, std::uint8_t code) {
  if (editor.position >= MaxEntryLength) return;
  const char c = static_cast<char>(code);
  if (editor.position < editor.text.size()) {
    editor.text[editor.position] = c;
  } else {
    editor.text.push_back(c);
  }
  ++editor.position;
  DrawCell(console, code);
}

void Left(Console& console, LineEditor& editor) {
  if (editor.position == 0) return;
  --editor.position;
  MoveLeft(console);
}

void Right(Console& console, LineEditor& editor) {
  if (editor.position >= editor.text.size()) return;
  DrawCell(console, static_cast<std::uint8_t>(editor.text[editor.position]));
  ++editor.position;
}

// Backspace: the last character goes, only at the end of a non-empty text; anywhere else it
// changes nothing and echoes nothing.
void EraseLast(Console& console, LineEditor& editor) {
  if (editor.text.empty() || editor.position != editor.text.size()) return;
  editor.text.pop_back();
  --editor.position;
  MoveLeft(console);
  DrawCell(console, ' ');
  MoveLeft(console);
}

void Home(Console& console, LineEditor& editor) {
  while (editor.position > 0) Left(console, editor);
}

void End(Console& console, LineEditor& editor) {
  while (editor.position < editor.text.size()) Right(console, editor);
}

void Erase(Console& console, LineEditor& editor) {
  End(console, editor);
  while (!editor.text.empty()) EraseLast(console, editor);
}

void EditWithExtendedKey(Console& console, LineEditor& editor, std::uint8_t second) {
  switch (second) {
    case KeypadSlashScanCode:
      Type(console, editor, '/');
      break;
    case HomeScanCode:
      Home(console, editor);
      break;
    case LeftScanCode:
      Left(console, editor);
      break;
    case RightScanCode:
      Right(console, editor);
      break;
    case EndScanCode:
      End(console, editor);
      break;
    default:  // Up, Down, Page Up, Page Down, Insert, Delete, function keys and the like
      break;
  }
}

}  // namespace

std::string ReadLine(Console& console) {
  std::string text;
  LineEditor editor{text};
  for (;;) {
    const std::uint8_t key = ReadKey(console);
    switch (key) {
      case ExtendedPrefix:
        EditWithExtendedKey(console, editor, ReadKey(console));
        break;
      case EnterCode:
      case LineFeedCode:  // a line feed ends the line as Enter does: scripts and tmux's keypad
                          // Enter
        WriteLineEnd(console);
        return text;
      case BackspaceCode:
      case CtrlSCode:
        EraseLast(console, editor);
        break;
      case EscapeCode:
      case CtrlYCode:
        Erase(console, editor);
        break;
      case CtrlZCode:
        break;
      default:
        Type(console, editor, key);
    }
  }
}

}  // namespace zsolve
