// A decoded key as the codes the console delivers.
#include "console/input/key_codes.hpp"

namespace zsolve {

void AppendKeyCodes(KeyValue key, std::vector<std::uint8_t>& codes) {
  if (key == NoKey) return;
  // A lone 0 would make the next code look like an extended key's second code: whatever
  // reports the NUL character gives Ctrl+2, as the byte 0 itself does.
  if (key == 0) key = ExtendedKey(3);
  if (IsExtendedKey(key)) {
    codes.push_back(ExtendedPrefix);
    codes.push_back(static_cast<std::uint8_t>(key & 0xFF));
  } else {
    codes.push_back(static_cast<std::uint8_t>(key));
  }
}

}  // namespace zsolve
