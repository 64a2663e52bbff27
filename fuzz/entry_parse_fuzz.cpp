// Any typed entry through rewriting, checking and conversion: nothing crashes or reads out of
// bounds, every accepted entry gets a finite value, and a plain decimal number (digits and at
// most one point) gets exactly the double nearest to its 19-digit value, by an exact reference.
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "../tests/complex/decimal_reference.hpp"
#include "complex/complex.hpp"
#include "complex/parse_complex.hpp"
#include "entry/entry.hpp"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

bool IsPlainDecimal(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789.") == std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > zsolve::MaxEntryLength) return 0;  // the line editor keeps no more
  const std::string typed(reinterpret_cast<const char*>(data), size);
  const std::string entry = zsolve::NormaliseEntry(typed);
  if (!zsolve::ValidateEntry(entry)) return 0;
  const zsolve::Complex value = zsolve::ParseComplex(entry);
  Check(std::isfinite(value.re) && std::isfinite(value.im));
  if (IsPlainDecimal(entry)) {
    const zsolve::reference::Significand s = zsolve::reference::ReferenceSignificand(entry);
    Check(zsolve::reference::NearestDoubleFault(s.m, s.exponent, value.re) == nullptr);
    Check(value.im == 0.0 && !std::signbit(value.im));
  }
  return 0;
}
