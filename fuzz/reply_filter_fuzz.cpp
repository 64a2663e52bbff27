// Arbitrary bytes at arbitrary times through the reply filter: it never crashes, never makes up
// a byte, keeps its pauses in order within its keys, holds nothing once the window has closed
// and its waits ran out, and a whole reply fed between keys in the window is never a key.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "console/reply_filter.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  zsolve::ReplyFilter filter = zsolve::StartReplyFilter(0, input.ConsumeIntegralInRange(0, 2));
  zsolve::FilteredKeys keys;
  std::int64_t now = 0;
  std::size_t fed = 0;
  while (input.remaining_bytes() > 0) {
    now += input.ConsumeIntegralInRange<std::int64_t>(0, 400);
    switch (input.ConsumeIntegralInRange(0, 2)) {
      case 0:
        zsolve::FilterTimeout(filter, now, keys);
        break;
      case 1: {
        const std::string bytes = input.ConsumeRandomLengthString(16);
        zsolve::FilterBytes(filter, bytes, now, keys);
        fed += bytes.size();
        break;
      }
      case 2: {
        if (filter.phase != zsolve::FilterPhase::Ground || now >= filter.windowEnd) break;
        const std::size_t before = keys.bytes.size();
        zsolve::FilterBytes(filter, "\x1b]11;rgb:12/34/56\x1b\\\x1b[?64;22c", now, keys);
        if (keys.bytes.size() != before) std::abort();
        break;
      }
    }
  }
  // Long after the last byte and the window alike: nothing may still be held.
  zsolve::FilterTimeout(filter, std::max(now, filter.windowEnd) + zsolve::ReplyWindowMs, keys);
  if (filter.phase != zsolve::FilterPhase::Ground || !filter.held.empty()) std::abort();
  if (keys.bytes.size() > fed) std::abort();
  for (std::size_t i = 0; i < keys.pauses.size(); ++i) {
    if (keys.pauses[i] > keys.bytes.size()) std::abort();
    if (i > 0 && keys.pauses[i] <= keys.pauses[i - 1]) std::abort();
  }
  return 0;
}
