// Copying a text of a few dozen bytes: the texts drawn on the console and the pieces of a
// formatted number are that short, and for them a call of the library's memcpy costs more in
// the call and its choice of method than in the copy.
#pragma once

#include <cstddef>
#include <cstring>

namespace zsolve {

// Moves of a fixed size that overlap where they meet; a call for more than 32 bytes. Returns
// the end of the copy.
inline char* CopyShort(char* to, const char* from, std::size_t count) {
  if (count >= 16 && count <= 32) {
    std::memcpy(to, from, 16);
    std::memcpy(to + count - 16, from + count - 16, 16);
  } else if (count >= 8 && count < 16) {
    std::memcpy(to, from, 8);
    std::memcpy(to + count - 8, from + count - 8, 8);
  } else if (count >= 4 && count < 8) {
    std::memcpy(to, from, 4);
    std::memcpy(to + count - 4, from + count - 4, 4);
  } else if (count > 0 && count < 4) {
    to[0] = from[0];
    to[count / 2] = from[count / 2];
    to[count - 1] = from[count - 1];
  } else if (count > 32) {
    std::memcpy(to, from, count);
  }
  return to + count;
}

}  // namespace zsolve
