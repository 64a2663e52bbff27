// A slow, obviously exact reference for decimal conversion: the 19-digit significand read from
// a digit string, and big-integer comparison of M x 10^E with the midpoints of neighbouring
// doubles. Shared by the rounding tests and the entry fuzz target.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace zsolve::reference {

// ---- Unsigned big integers, little-endian 32-bit limbs, no high zero limbs ----

using BigInteger = std::vector<std::uint32_t>;

inline BigInteger FromUnsigned(std::uint64_t x) {
  BigInteger n;
  for (; x != 0; x >>= 32) n.push_back(static_cast<std::uint32_t>(x));
  return n;
}

inline void MultiplySmall(BigInteger& n, std::uint32_t factor) {
  std::uint64_t carry = 0;
  for (std::uint32_t& limb : n) {
    const std::uint64_t product = std::uint64_t{limb} * factor + carry;
    limb = static_cast<std::uint32_t>(product);
    carry = product >> 32;
  }
  if (carry != 0) n.push_back(static_cast<std::uint32_t>(carry));
}

inline void MultiplyByPowerOfFive(BigInteger& n, int count) {
  for (; count >= 13; count -= 13) MultiplySmall(n, 1220703125u);  // 5^13
  for (; count > 0; --count) MultiplySmall(n, 5);
}

inline void ShiftLeft(BigInteger& n, int bits) {
  if (n.empty()) return;
  n.insert(n.begin(), static_cast<std::size_t>(bits / 32), 0u);
  const int rest = bits % 32;
  if (rest == 0) return;
  std::uint32_t carry = 0;
  for (std::uint32_t& limb : n) {
    const std::uint32_t next = limb >> (32 - rest);
    limb = (limb << rest) | carry;
    carry = next;
  }
  if (carry != 0) n.push_back(carry);
}

inline int Compare(const BigInteger& a, const BigInteger& b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (std::size_t i = a.size(); i-- > 0;) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

// Divides in place, returning the remainder.
inline std::uint32_t DivideSmall(BigInteger& n, std::uint32_t divisor) {
  std::uint64_t remainder = 0;
  for (std::size_t i = n.size(); i-- > 0;) {
    const std::uint64_t current = (remainder << 32) | n[i];
    n[i] = static_cast<std::uint32_t>(current / divisor);
    remainder = current % divisor;
  }
  while (!n.empty() && n.back() == 0) n.pop_back();
  return static_cast<std::uint32_t>(remainder);
}

inline std::string ToDecimal(BigInteger n) {
  std::string digits;
  while (!n.empty()) {
    std::uint32_t chunk = DivideSmall(n, 1000000000u);
    for (int i = 0; i < 9; ++i, chunk /= 10) digits.push_back(static_cast<char>('0' + chunk % 10));
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::reverse(digits.begin(), digits.end());
  return digits.empty() ? "0" : digits;
}

// Sign of m x 10^e - c x 2^j, with both sides scaled to integers.
inline int CompareDecimalWithBinary(std::uint64_t m, int e, std::uint64_t c, int j) {
  const int common = std::min(e, j);
  BigInteger left = FromUnsigned(m);
  MultiplyByPowerOfFive(left, std::max(e, 0));
  ShiftLeft(left, e - common);
  BigInteger right = FromUnsigned(c);
  MultiplyByPowerOfFive(right, std::max(-e, 0));
  ShiftLeft(right, j - common);
  return Compare(left, right);
}

// ---- The reference ----

struct Significand {
  bool negative = false;
  std::uint64_t m = 0;  // at most 10^19
  int exponent = 0;
};

// The value of the digit string is D x 10^-(fraction digits); M is its first 19 significant
// digits, rounded half to even by the rest. `text` is a number.
inline Significand ReferenceSignificand(std::string text) {
  Significand s;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    s.negative = text[0] == '-';
    text.erase(0, 1);
  }
  const std::size_t point = text.find('.');
  const std::size_t fractionDigits = point == std::string::npos ? 0 : text.size() - point - 1;
  if (point != std::string::npos) text.erase(point, 1);
  const std::size_t firstSignificant = text.find_first_not_of('0');
  if (firstSignificant == std::string::npos) return s;
  const std::string digits = text.substr(firstSignificant);
  const std::string kept = digits.substr(0, 19);
  const std::string rest = digits.size() > 19 ? digits.substr(19) : "";
  s.m = std::stoull(kept);
  s.exponent = static_cast<int>(rest.size()) - static_cast<int>(fractionDigits);
  if (!rest.empty()) {
    const bool laterNonZero = rest.find_first_not_of('0', 1) != std::string::npos;
    if (rest[0] > '5' || (rest[0] == '5' && (laterNonZero || s.m % 2 == 1))) ++s.m;
  }
  return s;
}

// d is the double nearest to m x 10^e, ties to even: it lies between the midpoints to its
// neighbours, and on one of them only when its last bit is 0. Returns nullptr when it is, or
// why it is not.
inline const char* NearestDoubleFault(std::uint64_t m, int e, double d) {
  if (m == 0) return d == 0.0 ? nullptr : "not 0";
  if (!std::isnormal(d)) return "not a normal double";
  int k = 0;
  const auto f = static_cast<std::uint64_t>(std::ldexp(std::frexp(d, &k), 53));
  k -= 53;
  const bool even = f % 2 == 0;
  const int above = CompareDecimalWithBinary(m, e, 2 * f + 1, k - 1);
  // Below a power of two the spacing halves.
  const int below = f == (std::uint64_t{1} << 52)
                        ? CompareDecimalWithBinary(m, e, 4 * f - 1, k - 2)
                        : CompareDecimalWithBinary(m, e, 2 * f - 1, k - 1);
  if (above > 0 || (above == 0 && !even)) return "the next double up is nearer";
  if (below < 0 || (below == 0 && !even)) return "the next double down is nearer";
  return nullptr;
}

}  // namespace zsolve::reference
