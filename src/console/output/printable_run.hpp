// How many bytes at the start of a text are printable ASCII: the one scan every drawn text
// gets. Sixteen bytes are compared at once where the processor has SSE2, eight or four at a
// time in a word elsewhere: a byte at a time, an equation costs over half as much again
// (docs/performance.md). Tested against the plain loop.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zsolve {

constexpr bool IsPrintable(std::uint8_t byte) {
  return byte >= 32 && byte < 127;
}

namespace printable_run {

// Bit 7 set in each byte of a word that lies outside 32-126, and no other bit.
template <typename Word>
constexpr Word NotPrintable(Word bytes) {
  constexpr Word Ones = static_cast<Word>(~Word{0}) / 0xFF;
  constexpr Word HighBits = Ones * 0x80;
  const Word low = bytes & ~HighBits;  // so that no sum below carries into the next byte
  const Word atLeast32 = (low + Ones * 0x60) & HighBits;
  const Word is127 = (low + Ones) & HighBits;
  return (bytes & HighBits) | (atLeast32 ^ HighBits) | is127;
}

template <typename Word>
Word WordAt(const char* p) {
  Word bytes = 0;
  std::memcpy(&bytes, p, sizeof bytes);
  return bytes;
}

// The place of the first byte that NotPrintable flagged in the word read at p.
template <typename Word>
std::size_t FirstFlagged(Word flags, const char* p) {
  if constexpr (std::endian::native == std::endian::little) {
    return static_cast<std::size_t>(std::countr_zero(flags)) / 8;
  } else {
    std::size_t i = 0;
    while (IsPrintable(static_cast<std::uint8_t>(p[i]))) ++i;
    return i;
  }
}

// The printable length of the word at p, or its size when all of it is printable.
template <typename Word>
std::size_t PrintableIn(const char* p) {
  const Word flags = NotPrintable(WordAt<Word>(p));
  return flags != 0 ? FirstFlagged(flags, p) : sizeof(Word);
}

// A word at a time; the last word of the text ends the search, overlapping bytes already
// found printable.
template <typename Word>
std::size_t PrintableLengthBy(const char* p, std::size_t count) {
  std::size_t i = 0;
  for (; i + 2 * sizeof(Word) <= count; i += 2 * sizeof(Word)) {
    const Word first = NotPrintable(WordAt<Word>(p + i));
    const Word second = NotPrintable(WordAt<Word>(p + i + sizeof(Word)));
    if ((first | second) == 0) continue;
    return first != 0 ? i + FirstFlagged(first, p + i)
                      : i + sizeof(Word) + FirstFlagged(second, p + i + sizeof(Word));
  }
  if (i + sizeof(Word) <= count) {
    const std::size_t run = PrintableIn<Word>(p + i);
    if (run < sizeof(Word)) return i + run;
    i += sizeof(Word);
  }
  if (i == count) return count;
  const std::size_t last = count - sizeof(Word);
  return last + PrintableIn<Word>(p + last);
}

#if defined(__SSE2__)
// One bit for each of the 16 bytes at p that lies outside 32-126. Compared as signed bytes,
// 128-255 are negative and so below 32 with the controls.
inline unsigned NotPrintableMask(const char* p) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i controls = _mm_cmplt_epi8(bytes, _mm_set1_epi8(32));
  const __m128i delete127 = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(127));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(controls, delete127)));
}

// Sixteen bytes at a time, the last sixteen overlapping bytes already found printable.
inline std::size_t PrintableLengthBy16(const char* p, std::size_t count) {
  std::size_t i = 0;
  for (; i + 16 <= count; i += 16) {
    const unsigned flags = NotPrintableMask(p + i);
    if (flags != 0) return i + static_cast<std::size_t>(std::countr_zero(flags));
  }
  if (i == count) return count;
  const std::size_t last = count - 16;
  const unsigned flags = NotPrintableMask(p + last);
  return flags != 0 ? last + static_cast<std::size_t>(std::countr_zero(flags)) : count;
}
#endif

// Whether the count bytes at p, at least 16 of them, are all printable.
inline bool AllPrintableFrom16(const char* p, std::size_t count) {
#if defined(__SSE2__)
  unsigned flags = NotPrintableMask(p + count - 16);
  for (std::size_t i = 0; i + 16 <= count; i += 16) flags |= NotPrintableMask(p + i);
#else
  std::uint64_t flags = NotPrintable(WordAt<std::uint64_t>(p + count - 8));
  for (std::size_t i = 0; i + 8 <= count; i += 8)
    flags |= NotPrintable(WordAt<std::uint64_t>(p + i));
#endif
  return flags == 0;
}

}  // namespace printable_run

// Whether every byte of the text is printable: the question asked of every text drawn, and
// nearly always answered yes. Two words overlapping where they meet cover a short text.
inline bool IsAllPrintable(const char* p, std::size_t count) {
  using printable_run::NotPrintable;
  using printable_run::WordAt;
  if (count >= 16) return printable_run::AllPrintableFrom16(p, count);
  if (count >= 8) {
    return (NotPrintable(WordAt<std::uint64_t>(p)) |
            NotPrintable(WordAt<std::uint64_t>(p + count - 8))) == 0;
  }
  if (count >= 4) {
    return (NotPrintable(WordAt<std::uint32_t>(p)) |
            NotPrintable(WordAt<std::uint32_t>(p + count - 4))) == 0;
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (!IsPrintable(static_cast<std::uint8_t>(p[i]))) return false;
  }
  return true;
}

// How many bytes at p are printable, up to the first that is not.
inline std::size_t PrintableLength(const char* p, std::size_t count) {
#if defined(__SSE2__)
  if (count >= 16) return printable_run::PrintableLengthBy16(p, count);
#endif
  if (count >= 8) return printable_run::PrintableLengthBy<std::uint64_t>(p, count);
  if (count >= 4) return printable_run::PrintableLengthBy<std::uint32_t>(p, count);
  std::size_t i = 0;
  while (i < count && IsPrintable(static_cast<std::uint8_t>(p[i]))) ++i;
  return i;
}

}  // namespace zsolve
