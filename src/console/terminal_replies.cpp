// Replies to the start-up queries told from keys: ESC [ ? ... c (the device attributes) and
// ESC ] digits ... BEL or ESC \ (an operating system command: here the background colour).
// A key never starts so: Alt+] is ESC ] and then anything but a digit.
#include "console/terminal_replies.hpp"

#include <cstdint>
#include <vector>

namespace zsolve {
namespace {

constexpr char Esc = '\x1b';
constexpr char Bel = '\x07';
constexpr std::size_t MaxReplyLength = 256;  // longer is no reply to these queries
constexpr std::string_view BackgroundReply = "\x1b]11;";

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Returns -1 for anything but a hex digit; callers test for it before casting to unsigned.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// 1 to 4 hex digits, as a fraction of their largest value, in 8 bits.
std::optional<std::uint8_t> ScaledComponent(std::string_view digits) {
  // An empty component would make largest 0 and the division below fail; at most four digits keep
  // value * 255 within 32 bits.
  if (digits.empty() || digits.size() > 4) return std::nullopt;
  unsigned value = 0;
  for (const char c : digits) {
    const int digit = HexValue(c);
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<unsigned>(digit);
  }
  const unsigned largest = (1u << (4 * digits.size())) - 1;
  // Adding half of largest rounds to the nearest: for "8" largest is 15 and (2040 + 7) / 15 gives
  // 136, while "f" gives 255.
  return static_cast<std::uint8_t>((value * 255 + largest / 2) / largest);
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find(separator, start);
    // Without a further separator end is npos, and substr cuts the oversized length at the end of
    // text. Empty parts are kept, so "a//b" gives three.
    parts.push_back(text.substr(start, end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

std::optional<Rgb> ParseRgb(std::string_view components, std::size_t count) {
  const std::vector<std::string_view> parts = Split(components, '/');
  // Since count is 3 or 4, the three reads below stay in range; a fourth part is counted but its
  // digits are not read.
  if (parts.size() != count) return std::nullopt;
  const auto red = ScaledComponent(parts[0]);
  const auto green = ScaledComponent(parts[1]);
  const auto blue = ScaledComponent(parts[2]);
  if (!red || !green || !blue) return std::nullopt;
  return Rgb{*red, *green, *blue};
}

// #RGB, #RRGGBB, #RRRGGGBBB, #RRRRGGGGBBBB: the digits are the high bits of each component.
std::optional<Rgb> ParseHashRgb(std::string_view digits) {
  if (digits.empty() || digits.size() % 3 != 0 || digits.size() > 12) return std::nullopt;
  const std::size_t n = digits.size() / 3;
  std::uint8_t components[3] = {};
  for (std::size_t i = 0; i < 3; ++i) {
    unsigned value = 0;
    for (const char c : digits.substr(i * n, n)) {
      const int digit = HexValue(c);
      if (digit < 0) return std::nullopt;
      value = value * 16 + static_cast<unsigned>(digit);
    }
    // One digit gives a shift of -4, so "f" becomes 0xF0, not the 255 of ScaledComponent; three
    // digits give 4, so "abc" becomes 0xAB.
    const int shift = 4 * static_cast<int>(n) - 8;
    components[i] = static_cast<std::uint8_t>(shift >= 0 ? value >> shift : value << -shift);
  }
  return Rgb{components[0], components[1], components[2]};
}

// A whole command string, ESC ] ... and its terminator: the background, when it says one.
void TakeCommand(ReplyScanner& scanner, std::string_view command) {
  if (!command.starts_with(BackgroundReply)) return;
  command.remove_prefix(BackgroundReply.size());
  command.remove_suffix(command.ends_with(Bel) ? 1 : 2);
  const std::optional<Rgb> colour = ParseColourSpecification(command);
  if (colour) scanner.background = colour;
}

void Release(ReplyScanner& scanner, std::string& keys) {
  keys += scanner.held;
  scanner.held.clear();
  scanner.phase = ReplyPhase::Ground;
}

void ScanByte(ReplyScanner& scanner, char byte, std::string& keys);

// What was held is no reply after all: it goes to the keys, and the byte starts afresh.
void ReleaseAndRescan(ReplyScanner& scanner, char byte, std::string& keys) {
  Release(scanner, keys);
  ScanByte(scanner, byte, keys);
}

void Hold(ReplyScanner& scanner, char byte, ReplyPhase phase) {
  scanner.held += byte;
  scanner.phase = phase;
}

void Drop(ReplyScanner& scanner) {
  scanner.held.clear();
  scanner.phase = ReplyPhase::Ground;
}

void ScanByte(ReplyScanner& scanner, char byte, std::string& keys) {
  const auto value = static_cast<unsigned char>(byte);
  if (scanner.held.size() >= MaxReplyLength) Release(scanner, keys);
  switch (scanner.phase) {
    case ReplyPhase::Ground:
      if (byte == Esc) {
        Hold(scanner, byte, ReplyPhase::Escape);
      } else {
        keys += byte;
      }
      return;
    case ReplyPhase::Escape:
      if (byte == '[') return Hold(scanner, byte, ReplyPhase::Csi);
      if (byte == ']') return Hold(scanner, byte, ReplyPhase::OscStart);
      return ReleaseAndRescan(scanner, byte, keys);
    case ReplyPhase::Csi:
      if (byte == '?') return Hold(scanner, byte, ReplyPhase::Marked);
      return ReleaseAndRescan(scanner, byte, keys);
    case ReplyPhase::Marked:
      if (value >= 0x20 && value <= 0x3F) return Hold(scanner, byte, ReplyPhase::Marked);
      if (value >= 0x40 && value <= 0x7E) {
        // A marked sequence is a report, whichever: only the device attributes end the wait.
        if (byte == 'c') scanner.attributesCame = true;
        return Drop(scanner);
      }
      return ReleaseAndRescan(scanner, byte, keys);
    case ReplyPhase::OscStart:
      if (IsDigit(byte)) return Hold(scanner, byte, ReplyPhase::Osc);
      return ReleaseAndRescan(scanner, byte, keys);
    case ReplyPhase::Osc:
      if (byte == Esc) return Hold(scanner, byte, ReplyPhase::OscEscape);
      if (byte == Bel) {
        scanner.held += byte;
        TakeCommand(scanner, scanner.held);
        return Drop(scanner);
      }
      if (value < 0x20 || value == 0x7F) return ReleaseAndRescan(scanner, byte, keys);
      return Hold(scanner, byte, ReplyPhase::Osc);
    case ReplyPhase::OscEscape:
      if (byte == '\\') {
        scanner.held += byte;
        TakeCommand(scanner, scanner.held);
        return Drop(scanner);
      }
      // An ESC that does not end the string starts something new; the string was cut short.
      Drop(scanner);
      Hold(scanner, Esc, ReplyPhase::Escape);
      return ScanByte(scanner, byte, keys);
  }
}

}  // namespace

void ScanReplies(ReplyScanner& scanner, std::string_view bytes, std::string& keys) {
  for (const char byte : bytes) ScanByte(scanner, byte, keys);
}

void EndReplies(ReplyScanner& scanner, std::string& keys) {
  Release(scanner, keys);
}

std::optional<Rgb> ParseColourSpecification(std::string_view text) {
  if (text.starts_with("rgb:")) return ParseRgb(text.substr(4), 3);
  if (text.starts_with("rgba:")) return ParseRgb(text.substr(5), 4);
  if (text.starts_with("#")) return ParseHashRgb(text.substr(1));
  return std::nullopt;
}

}  // namespace zsolve
