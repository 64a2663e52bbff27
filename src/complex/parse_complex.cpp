// Cuts a coefficient entry into a real and an imaginary piece by its signs and final "i", and
// reads each piece as a decimal number.
#include "complex/parse_complex.hpp"

#include <cstdint>

#include "complex/parse_decimal.hpp"

namespace zsolve {

namespace {

// A whole number of at most 15 digits is its double exactly: the commonest entry is read
// without the general decimal scan.
bool IsShortWholeNumber(std::string_view text, double& value) {
  if (text.empty() || text.size() > 15) return false;
  std::uint64_t m = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    m = 10 * m + static_cast<std::uint64_t>(c - '0');
  }
  value = static_cast<double>(m);
  return true;
}

}  // namespace

Complex ParseComplex(std::string_view text) {
  double whole = 0.0;
  if (IsShortWholeNumber(text, whole)) return Complex{whole, 0.0};
  std::string_view t = text;
  if (t == "i") {
    t = "1i";
  } else if (t == "-i") {
    t = "-1i";
  }
  if (t.empty() || t.back() != 'i') return Complex{ParseDecimal(t), 0.0};

  t.remove_suffix(1);
  // The sign factor multiplies the value read: with -1 a zero piece becomes -0.
  double sign = 1.0;
  if (!t.empty() && t.front() == '-') {
    t.remove_prefix(1);
    sign = -1.0;
  } else if (!t.empty() && t.front() == '+') {
    t.remove_prefix(1);
  }

  // The split prefers a "+" wherever it stands; the imaginary piece keeps its sign.
  std::string_view::size_type split = t.find('+');
  if (split == std::string_view::npos) split = t.find('-');
  if (split == std::string_view::npos) return Complex{0.0, sign * ParseDecimal(t)};
  return Complex{sign * ParseDecimal(t.substr(0, split)), ParseDecimal(t.substr(split))};
}

}  // namespace zsolve
