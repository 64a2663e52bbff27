// What the end-to-end tests take from the system that not every POSIX system has: Linux's /proc
// and /dev/full, and the option by which stty names a terminal (GNU's -F, the BSDs' -f).
#pragma once

#include <filesystem>

namespace zsolve::testing {

#if defined(__linux__)
inline constexpr const char* SttyDeviceOption = "-F";
#else
inline constexpr const char* SttyDeviceOption = "-f";
#endif

// The reasons given where a case is skipped for want of them.
inline constexpr const char* NoProc = "no /proc here: the program's process state is not read";
inline constexpr const char* NoDevFull =
    "no /dev/full here (macOS has none): no full disk to write";

inline bool HasProc() {
  return std::filesystem::exists("/proc/self/stat");
}

inline bool HasDevFull() {
  return std::filesystem::exists("/dev/full");
}

}  // namespace zsolve::testing
