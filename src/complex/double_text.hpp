// The standard library's exact conversions of doubles: bits, and decimal text both ways. Where
// the C++ library lacks them (the libc++ of emscripten 3.1, for the web page, has only the integer
// conversions and no std::bit_cast), the C library's printf and strtod stand in: musl's, which
// emscripten uses, rounds both exactly, ties to even, as <charconv> does.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <version>

#if defined(__cpp_lib_bit_cast)
#include <bit>
#endif
#if !defined(__cpp_lib_to_chars)
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#endif

namespace zsolve {

inline std::uint64_t BitsOfDouble(double value) {
#if defined(__cpp_lib_bit_cast)
  return std::bit_cast<std::uint64_t>(value);
#else
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
#endif
}

inline double DoubleOfBits(std::uint64_t bits) {
#if defined(__cpp_lib_bit_cast)
  return std::bit_cast<double>(bits);
#else
  double value = 0.0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
#endif
}

// d.ddd...e+dd with `precision` digits after the point, as std::to_chars with
// std::chars_format::scientific writes it; returns the end of the text. The text must fit.
inline char* ToScientificChars(char* first, char* last, double value, int precision) {
#if defined(__cpp_lib_to_chars)
  return std::to_chars(first, last, value, std::chars_format::scientific, precision).ptr;
#else
  const int length =
      std::snprintf(first, static_cast<std::size_t>(last - first), "%.*e", precision, value);
  return first + length;
#endif
}

// The double nearest the decimal text (digits, an optional point and exponent), as
// std::from_chars reads it. False when it is out of range: too large for a double, or so small
// that it rounds to zero.
inline bool FromDecimalChars(const char* first, const char* last, double& value) {
#if defined(__cpp_lib_to_chars)
  return std::from_chars(first, last, value).ec != std::errc::result_out_of_range;
#else
  const std::string text(first, last);
  errno = 0;
  const double read = std::strtod(text.c_str(), nullptr);
  // strtod also reports a subnormal result as a range error; from_chars takes it as it is.
  if (errno == ERANGE && (std::isinf(read) || read == 0.0)) return false;
  value = read;
  return true;
#endif
}

}  // namespace zsolve
