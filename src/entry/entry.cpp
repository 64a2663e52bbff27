// Asking for the coefficients one by one: each typed entry is rewritten, checked and converted,
// and asked for again, without a word, until it is acceptable.
#include "entry/entry.hpp"

#include <string>

#include "complex/parse_complex.hpp"

namespace zsolve {

namespace {

// Two blanks, the name and " ? ", drawn as one text: the names are the coefficients' two
// letters.
void WritePrompt(Console& console, std::string_view name) {
  const char prompt[] = {' ', ' ', name[0], name[1], ' ', '?', ' '};
  WriteText(console, std::string_view(prompt, sizeof prompt));
}

}  // namespace

void ReadCoefficient(Console& console, std::string_view name, bool refuseZero,
                     Complex& coefficient) {
  for (;;) {
    WritePrompt(console, name);
    const std::string entry = NormaliseEntry(ReadLine(console));
    if (!ValidateEntry(entry)) continue;
    coefficient = ParseComplex(entry);
    if (!(refuseZero && IsZero(coefficient))) return;
  }
}

void ReadCoefficients(Console& console, Complex& m1, Complex& a1, Complex& b1, Complex& m2,
                      Complex& a2, Complex& b2) {
  WriteLine(console, "Please, enter the equation coefficients:");
  ReadCoefficient(console, "m1", true, m1);
  ReadCoefficient(console, "a1", true, a1);
  ReadCoefficient(console, "b1", false, b1);
  ReadCoefficient(console, "m2", false, m2);
  // Exact test: a tiny m2 such as 0.0000001 still asks for a2 and b2.
  if (IsZero(m2)) return;
  ReadCoefficient(console, "a2", false, a2);
  ReadCoefficient(console, "b2", false, b2);
}

}  // namespace zsolve
