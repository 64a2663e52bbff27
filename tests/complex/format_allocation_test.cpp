// The formatter writes into the caller's buffer: nothing is allocated, for ordinary values and
// huge ones alike; FormatComplex allocates once for a long text and nothing for one short enough
// for std::string to hold in place. Every allocation of this program is counted.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <new>
#include <string>

#include "complex/format_complex.hpp"

namespace {

std::size_t allocations = 0;

}  // namespace

// The replacements take their memory from malloc and give it back with free, which is the point;
// g++ 12 at -O1 takes the free for one of memory from the replaced new and warns.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace zsolve {
namespace {

TEST(FormatAllocations, WriteComplexAllocatesNothing) {
  const WideComplex values[] = {
      WideFromComplex({-0.5, 0.5}),
      WideFromComplex({2.0 / 3.0, -1.0 / 3.0}),
      WideFromComplex({1e20, 0}),
      WideFromComplex({-1.2345678901234567e200, 9.87e300}),  // long fixed text, exponent form
      WideFromComplex({1e-300, 1.00000004999996}),
      WideFromComplex({1e246, -1e246}),  // the two longest fixed texts
      WideFromComplex({1e-8, -1e100}),
      WideComplex{Wide{0.75, 1100}, Wide{-0.5, 5000}},  // beyond the double range
      WideComplex{Wide{0.75, 20000}, Wide{}},           // beyond what is shown exactly
  };
  char text[MaxComplexLength];
  for (const WideComplex& z : values) {
    const std::size_t before = allocations;
    const char* end = WriteComplex(text, z);
    EXPECT_EQ(allocations, before) << std::string(static_cast<const char*>(text), end);
    EXPECT_EQ(std::string(static_cast<const char*>(text), end), FormatComplex(z));
  }
}

// The string is made once at its final length: the one allocation of its own storage (none
// when the text fits in the string itself, as a libc++ string holds 22 characters and a
// libstdc++ one 15), none for a text built elsewhere first and copied into it.
TEST(FormatAllocations, LongTextsCostOneAllocation) {
  // clang-format off
  const Complex values[] = {
      {1e100, 0},
      {-2.5, 1e100},
      {1e246, -1e246},
      {-1e300, 1e20},
      {2.0 / 3.0, -1.0 / 3.0},  // long, without a run of zeros
  };
  // clang-format on
  const std::size_t inPlace = std::string().capacity();
  for (const Complex z : values) {
    std::size_t before = allocations;
    const std::string text = FormatComplex(z);
    const std::size_t storage = text.size() > inPlace ? 1 : 0;
    EXPECT_EQ(allocations, before + storage) << text;
    const WideComplex wide = WideFromComplex(z);
    before = allocations;
    EXPECT_EQ(FormatComplex(wide), text);
    EXPECT_EQ(allocations, before + storage) << text;
  }
  // A part beyond the double range, in exponent form, next to a huge double.
  const std::size_t before = allocations;
  const std::string text = FormatComplex(WideComplex{Wide{0.75, 1100}, Wide{-0.5, 300}});
  EXPECT_EQ(allocations, before + 1) << text;
}

TEST(FormatAllocations, ShortTextsAreMadeWithoutAllocating) {
  for (const Complex z : {Complex{-0.5, 0.5}, Complex{3, 4}, Complex{0, -1}, Complex{2.5, 0}}) {
    const std::size_t before = allocations;
    const std::string text = FormatComplex(z);
    EXPECT_EQ(allocations, before) << text;
  }
}

}  // namespace
}  // namespace zsolve
