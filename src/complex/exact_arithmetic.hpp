// The integers that the exact decimal-binary conversions of the parser and the formatter share:
// a 128-bit unsigned type, where the compiler has one, and the powers of five that fit 64 bits.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace zsolve {

#if defined(__SIZEOF_INT128__)
__extension__ typedef unsigned __int128 Uint128;
#endif

// 5^27 is the last power of five below 2^64, and is even below 2^63: a 64-bit M times any of
// these powers stays within 128 bits.
inline constexpr int MaxPowerOfFive = 27;
inline constexpr std::array<std::uint64_t, MaxPowerOfFive + 1> PowersOfFive = [] {
  std::array<std::uint64_t, MaxPowerOfFive + 1> powers{};
  powers[0] = 1;
  for (std::size_t i = 1; i < powers.size(); ++i) powers[i] = 5 * powers[i - 1];
  return powers;
}();
static_assert(PowersOfFive[MaxPowerOfFive] < std::uint64_t{1} << 63);
static_assert(PowersOfFive[MaxPowerOfFive] > UINT64_MAX / 5);

}  // namespace zsolve
