// Rounds M x 10^E to the nearest double where one IEEE operation cannot: in exact 128-bit
// integer arithmetic when 5^|E| fits 64 bits, else through from_chars.
#include "complex/parse_nearest_double.hpp"

#include <bit>
#include <charconv>
#include <cstddef>
#include <limits>

#include "complex/double_text.hpp"
#include "complex/exact_arithmetic.hpp"

namespace zsolve {
namespace {

// from_chars rounds correctly, but it must see M and E rather than the original text: digits
// past the nineteenth were already folded into M and must not round a second time.
double ScaleByText(std::uint64_t m, std::int64_t exponent) {
  // 20 digits, "e", a sign and 19 digits always fit; the bounds only keep the compiler sure.
  char buffer[48];
  char* const last = buffer + sizeof buffer;
  char* p = std::to_chars(buffer, last - 1, m).ptr;
  *p++ = 'e';
  p = std::to_chars(p, last, exponent).ptr;
  double value = 0.0;
  if (!FromDecimalChars(buffer, p, value)) {
    return exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return value;
}

#if defined(__SIZEOF_INT128__)

// M x 10^E = M x 5^E x 2^E, and M x 5^E stays within 128 bits while |E| <= MaxPowerOfFive.
bool IsIntegerScalable(std::int64_t exponent) {
  return exponent >= -MaxPowerOfFive && exponent <= MaxPowerOfFive;
}

// (q + f) x 2^binaryExponent, where q has its top bit set and 0 <= f < 1, with f > 0 exactly
// when `inexact`. Rounds to 53 bits half to even; always a normal double here.
double RoundToDouble(std::uint64_t q, bool inexact, std::int64_t binaryExponent) {
  constexpr int DroppedBits = 64 - 53;
  constexpr std::uint64_t Half = std::uint64_t{1} << (DroppedBits - 1);
  const std::uint64_t mantissa = q >> DroppedBits;
  const std::uint64_t rest = q & (2 * Half - 1);
  const bool up = rest > Half || (rest == Half && (inexact || (mantissa & 1) != 0));
  // The exponent field sits right above the 52 stored bits, so a mantissa that rounds up to
  // 2^53 carries into it and gives the next power of two, as it should.
  const auto biased = static_cast<std::uint64_t>(binaryExponent + DroppedBits + 52 + 1023);
  return DoubleOfBits((biased << 52) + (mantissa - (std::uint64_t{1} << 52)) + up);
}

// m is not zero, so M x 5^E has a set bit and the shift that brings it to the top is below 128.
// No caller passes zero; should one, the guard gives its value, 0, before any shift.
double MultiplyExactly(std::uint64_t m, std::int64_t exponent) {
  Uint128 n = Uint128{m} * PowersOfFive[static_cast<std::size_t>(exponent)];
  if (n == 0) return 0.0;
  const auto high = static_cast<std::uint64_t>(n >> 64);
  const int shift =
      high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(static_cast<std::uint64_t>(n));
  n <<= shift;
  return RoundToDouble(static_cast<std::uint64_t>(n >> 64), static_cast<std::uint64_t>(n) != 0,
                       exponent + 64 - shift);
}

// M / 10^k = M / 5^k x 2^-k. M and 5^k are both shifted to a top bit of 1, and M goes to the
// high half of the dividend, one bit lower when it is the larger, so that the quotient has
// exactly 64 bits; the remainder tells whether it is exact. m is not zero, so its shift is
// below 64; guarded as in MultiplyExactly.
double DivideExactly(std::uint64_t m, std::int64_t exponent) {
  if (m == 0) return 0.0;
  const std::uint64_t power = PowersOfFive[static_cast<std::size_t>(-exponent)];
  const int mShift = std::countl_zero(m);
  const int powerShift = std::countl_zero(power);
  const std::uint64_t numerator = m << mShift;
  const std::uint64_t divisor = power << powerShift;
  const int dividendShift = numerator >= divisor ? 63 : 64;
  const Uint128 dividend = Uint128{numerator} << dividendShift;
  const auto q = static_cast<std::uint64_t>(dividend / divisor);
  const bool inexact = Uint128{q} * divisor != dividend;
  return RoundToDouble(q, inexact, exponent - (mShift - powerShift + dividendShift));
}

#endif

}  // namespace

double RoundDecimalExactly(std::uint64_t m, std::int64_t exponent) {
#if defined(__SIZEOF_INT128__)
  if (IsIntegerScalable(exponent)) {
    return exponent >= 0 ? MultiplyExactly(m, exponent) : DivideExactly(m, exponent);
  }
#endif
  return ScaleByText(m, exponent);
}

}  // namespace zsolve
