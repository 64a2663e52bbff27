// Arbitrary bytes and timeouts: the key decoder never crashes, yields at most one key per byte,
// and after a timeout holds nothing and leaves no extended key half delivered.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>

#include "console/keys/key_decoder.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  zsolve::KeyDecoderMode mode{input.ConsumeBool(), input.ConsumeBool()};
  mode.family = static_cast<zsolve::TerminalFamily>(input.ConsumeIntegralInRange(0, 2));
  zsolve::KeyDecoder decoder{mode};
  std::vector<std::uint8_t> codes;
  std::size_t bytes = 0;
  while (input.remaining_bytes() > 0) {
    if (input.ConsumeBool()) {
      zsolve::DecodeTimeout(decoder, codes);
      if (zsolve::IsAwaitingMore(decoder)) std::abort();
    } else {
      zsolve::DecodeByte(decoder, input.ConsumeIntegral<std::uint8_t>(), codes);
      ++bytes;
    }
  }
  zsolve::DecodeTimeout(decoder, codes);
  std::size_t keys = 0;
  for (std::size_t i = 0; i < codes.size(); ++i, ++keys) {
    if (codes[i] == 0 && ++i == codes.size()) std::abort();  // a 0 without its second code
  }
  if (keys > bytes) std::abort();
  return 0;
}
