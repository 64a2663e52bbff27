// The word-at-a-time and SSE2 scans for printable text against the plain loop: every length to
// 40 at every offset, with each byte in turn made one of the values at the edges of 32-126, and
// the bytes around the text not printable, so that a scan that reads past either end shows.
#include "console/output/printable_run.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>

namespace zsolve {
namespace {

std::size_t PlainPrintableLength(const char* p, std::size_t count) {
  std::size_t i = 0;
  while (i < count && IsPrintable(static_cast<std::uint8_t>(p[i]))) ++i;
  return i;
}

TEST(PrintableRun, AgreesWithThePlainLoopAtEveryLengthOffsetAndPlace) {
  constexpr std::array<unsigned char, 7> Edges = {0, 31, 32, 126, 127, 128, 255};
  for (std::size_t offset = 0; offset < 16; ++offset) {
    for (std::size_t length = 0; length <= 40; ++length) {
      for (std::size_t place = 0; place <= length; ++place) {
        for (const unsigned char edge : Edges) {
          alignas(16) std::array<char, 80> buffer{};  // NUL around the text: not printable
          char* text = buffer.data() + offset;
          for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<char>('a' + i % 26);
          if (place < length) text[place] = static_cast<char>(edge);
          const std::size_t expected = PlainPrintableLength(text, length);
          ASSERT_EQ(PrintableLength(text, length), expected)
              << "offset " << offset << ", length " << length << ", byte " << int{edge} << " at "
              << place;
          ASSERT_EQ(IsAllPrintable(text, length), expected == length)
              << "offset " << offset << ", length " << length << ", byte " << int{edge} << " at "
              << place;
        }
      }
    }
  }
}

}  // namespace
}  // namespace zsolve
