// The rules every typed entry goes through before it is converted: a rewrite of commas and of
// a bare "i" after a sign, then a check of which characters occur and how often.
#include <algorithm>
#include <string>

#include "entry/entry.hpp"

namespace zsolve {

namespace {

// At most one sign of this kind, or exactly two when the entry starts with it ("-1-2i").
bool SignCountAllowed(int count, std::string_view entry, char sign) {
  return count <= 1 || (count == 2 && entry.front() == sign);
}

}  // namespace

std::string NormaliseEntry(std::string_view entry) {
  std::string text(entry);
  for (char& c : text) {
    if (c == ',') c = '.';
  }
  // A comma never forms a "+i" or a "-i", so both are found in the entry as typed. The later
  // one gains its 1 first, so that the place of the other stays as found.
  const std::size_t plus = entry.find("+i");
  const std::size_t minus = entry.find("-i");
  const std::size_t first = std::min(plus, minus);
  const std::size_t second = std::max(plus, minus);
  if (second != std::string_view::npos) text.insert(second + 1, 1, '1');
  if (first != std::string_view::npos) text.insert(first + 1, 1, '1');
  return text;
}

bool ValidateEntry(std::string_view entry) {
  // Only which characters occur, and how often, is checked: their order is the parser's affair.
  std::string_view body = entry;
  if (!body.empty() && body.back() == 'i') body.remove_suffix(1);
  int plus = 0;
  int minus = 0;
  int points = 0;
  for (const char c : body) {
    if (c == '+') {
      ++plus;
    } else if (c == '-') {
      ++minus;
    } else if (c == '.') {
      ++points;
    } else if (c < '0' || c > '9') {
      return false;
    }
  }
  return SignCountAllowed(plus, entry, '+') && SignCountAllowed(minus, entry, '-') && points <= 1;
}

}  // namespace zsolve
