// How readable one colour is on another, by the WCAG 2 contrast ratio, and the colours that
// xterm's 256 colour numbers stand for, which other terminals share.
#pragma once

#include "console/colours/palette.hpp"

namespace zsolve {

// The least contrast for text to be read with ease (WCAG 2, level AA).
inline constexpr double ReadableContrast = 4.5;

// 0 for black to 1 for white, as the eye weighs red, green and blue (sRGB).
double RelativeLuminance(Rgb colour);
// (lighter + 0.05) / (darker + 0.05): 1 for a colour on itself, 21 for black on white.
double ContrastRatio(Rgb a, Rgb b);
// The same, of two relative luminances.
double LuminanceContrast(double a, double b);
// A light background: black stands out on it more than white does.
bool IsLight(Rgb background);

// xterm's colour number 0-255: its 16 default palette colours (ANSI order), the 6x6x6 cube from
// 16, and the 24 greys from 232.
Rgb XtermColour(int number);

}  // namespace zsolve
