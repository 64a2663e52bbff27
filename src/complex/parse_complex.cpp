// Cuts a coefficient entry into a real and an imaginary piece by its signs and final "i", and
// reads each piece as a decimal number.
#include "complex/parse_complex.hpp"

#include "complex/parse_decimal.hpp"

namespace zsolve {

Complex ParseComplex(std::string_view text) {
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
