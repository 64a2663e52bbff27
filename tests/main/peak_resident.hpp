// The peak memory of a running program, as the end-to-end tests and the start-up benchmark read
// it from /proc (Linux).
#pragma once

#include <sys/types.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace zsolve::testing {

// The peak resident size in KiB of the program that `child` became, or -1 when /proc does not
// tell. The kernel's ru_maxrss would also count the copy of the parent that fork made before the
// exec; VmHWM belongs to the program's own address space.
inline long PeakResidentKiB(pid_t child) {
  std::ifstream status("/proc/" + std::to_string(child) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) != 0) continue;
    const char* const digits = line.c_str() + 6;
    char* end = nullptr;
    const long kib = std::strtol(digits, &end, 10);
    return end != digits ? kib : -1;
  }
  return -1;
}

}  // namespace zsolve::testing
