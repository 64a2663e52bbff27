// The significant digits S of a magnitude, rounded to 17 digits from its exact decimal expansion,
// and the rounding up of a digit string that both roundings of the formatter share.
#pragma once

namespace zsolve {

inline constexpr int SignificantDigits = 17;  // most digits of S

// Whether the zeros that ended the 17 rounded digits, and were left out of `length`, are digits
// of S: they are when the exact expansion is longer and its rounding to 17 digits went down.
enum class TrailingZeros : signed char { Unknown, AreDigits, AreNotDigits };

// The value 0.d1 d2 ... d(length) x 10^exponent, so exponent counts the digits before the point.
// An empty string (length 0) is zero. All 17 rounded digits stay in `digit`, zeros included.
struct Digits {
  char digit[SignificantDigits] = {};  // ASCII '0' to '9'
  int length = 0;
  int exponent = 0;
  TrailingZeros zeros = TrailingZeros::AreNotDigits;
};

// Keeps the first `length` digits and adds one to the last of them; a carry removes digits
// instead of leaving zeros, and when it runs off the front (or length is 0) the string is "1"
// with the exponent one larger.
void RoundUpAt(Digits& s, int length);

// Leaves the zeros at the end of s out of its length.
void DropTrailingZeros(Digits& s);

// S of a finite positive double, without the zeros at its end.
Digits DigitsOfDouble(double magnitude);

// Settles TrailingZeros::Unknown for the s that DigitsOfDouble gave. Slow: it writes out the
// whole exact expansion; only needed where those zeros change a text.
bool KeepsTrailingZeros(double magnitude, const Digits& s);

}  // namespace zsolve
