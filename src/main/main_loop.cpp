// The body of the program: each pass clears the screen, draws the heading, reads the six
// coefficients, shows the verdict and waits for the key that ends the run or starts the next one.
#include "main/main_loop.hpp"

#include <cstdint>

#include "complex/complex.hpp"
#include "complex/format_complex.hpp"
#include "complex/solver.hpp"
#include "complex/wide.hpp"
#include "console/input/key_codes.hpp"
#include "entry/entry.hpp"

namespace zsolve {

namespace {

// Created once; nothing is reset between passes, so a2 and b2 keep their values when m2 is
// zero and z keeps its value when the verdict is not a unique solution.
struct RunState {
  Complex m1, a1, b1, m2, a2, b2;
  WideComplex z;
  Verdict verdict;
  std::uint8_t key = 0;
};

void DrawHeading(Console& console) {
  SetTextColor(console, Yellow);
  WriteLine(console, "First degree complex equations in one variable");
  WriteLine(console, "==============================================");
  WriteLine(console, "");
  SetTextColor(console, LightGray);
  WriteText(console, "Solving equations of the form ");
  SetTextColor(console, Yellow);
  WriteText(console, "m1(a1z + b1) = m2(a2z + b2)");
  SetTextColor(console, LightGray);
  WriteLine(console, ",");
  WriteLine(console,
            "where z is a complex variable and m1,a1,b1,m2,a2,b2 are complex coefficients.");
  WriteLine(console, "");
}

// Only the verdict is light green, and the line stays open for the prompt's empty line; a
// unique solution ends its line in light green, so one empty line stands before the prompt.
void DrawResult(Console& console, const RunState& state) {
  WriteLine(console, "");
  WriteText(console, "The equation has ");
  if (state.verdict != UniqueSolution) {
    SetTextColor(console, LightGreen);
    WriteText(console, state.verdict);
    return;
  }
  WriteText(console, state.verdict, ": ");
  SetTextColor(console, LightGreen);
  char z[MaxComplexLength];
  const char* end = WriteComplex(z, state.z);
  WriteLine(console, "z = ", std::string_view(z, static_cast<std::size_t>(end - z)));
}

// An extended key's second code is read and dropped here, so that it never reaches the
// entry of m1 in the next pass.
std::uint8_t ReadClosingKey(Console& console) {
  const std::uint8_t key = ReadKey(console);
  if (key == ExtendedPrefix) ReadKey(console);
  return key;
}

}  // namespace

void MainLoop(Console& console) {
  RunState state;
  do {
    ClearScreen(console);
    DrawHeading(console);
    ReadCoefficients(console, state.m1, state.a1, state.b1, state.m2, state.a2, state.b2);
    state.verdict =
        SolveEquation(state.m1, state.a1, state.b1, state.m2, state.a2, state.b2, state.z);
    DrawResult(console, state);
    SetTextColor(console, LightGray);
    WriteLine(console, "");
    WriteText(console, "ENTER ESC to terminate the program, any other key for new equation ");
    state.key = ReadClosingKey(console);
  } while (state.key != EscapeCode);
}

}  // namespace zsolve
