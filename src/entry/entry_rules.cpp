// The rules every typed entry goes through before it is converted: a rewrite of commas and of
// a bare "i" after a sign, then a check of which characters occur and how often.
#include <algorithm>
#include <string>

#include "entry/entry.hpp"

namespace zsolve {

namespace {

void ReplaceFirst(std::string& text, std::string_view from, std::string_view to) {
  const std::size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
}

bool IsEntryCharacter(char c) {
  return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// At most one sign of this kind, or exactly two when the entry starts with it ("-1-2i").
bool SignCountAllowed(std::string_view entry, char sign) {
  const auto count = std::count(entry.begin(), entry.end(), sign);
  return count <= 1 || (count == 2 && entry.front() == sign);
}

}  // namespace

std::string NormaliseEntry(std::string_view entry) {
  std::string text(entry);
  std::replace(text.begin(), text.end(), ',', '.');
  ReplaceFirst(text, "+i", "+1i");
  ReplaceFirst(text, "-i", "-1i");
  return text;
}

bool ValidateEntry(std::string_view entry) {
  // Only which characters occur, and how often, is checked: their order is the parser's affair.
  std::string_view body = entry;
  if (!body.empty() && body.back() == 'i') body.remove_suffix(1);
  if (!std::all_of(body.begin(), body.end(), IsEntryCharacter)) return false;
  return SignCountAllowed(entry, '+') && SignCountAllowed(entry, '-') &&
         std::count(entry.begin(), entry.end(), '.') <= 1;
}

}  // namespace zsolve
