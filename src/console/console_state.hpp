// The state the console operations share for the whole run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "console/key_decoder.hpp"

namespace zsolve {

struct Console {
  ConsoleSetup setup;
  ConsoleIo io;
  KeyDecoder decoder;
  // (attribute, cursor, output buffer, pending codes: filled in by the console core)
};

Console MakeConsole(const ConsoleSetup& setup, ConsoleIo io);

}  // namespace zsolve
