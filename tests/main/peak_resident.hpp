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
inline long StatusKiB(pid_t child, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(child) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field, 0) != 0) continue;
    const char* const digits = line.c_str() + field.size();
    char* end = nullptr;
    const long kib = std::strtol(digits, &end, 10);
    return end != digits ? kib : -1;
  }
  return -1;
}

inline long PeakResidentKiB(pid_t child) {
  return StatusKiB(child, "VmHWM:");
}

// The program's own memory resident now, in KiB (its heap, stack and other private pages), or
// -1 when /proc does not tell. Not the pages of the shared libraries it is linked against, of
// which one run may touch a few more than another, by chance.
inline long OwnResidentKiB(pid_t child) {
  return StatusKiB(child, "RssAnon:");
}

}  // namespace zsolve::testing
