// The locale: whether the keyboard sends UTF-8, told from the environment without changing the
// process's own locale.
#include <langinfo.h>
#include <locale.h>
#if defined(__APPLE__)
#include <xlocale.h>  // nl_langinfo_l: macOS declares it only with its extended locales
#endif

#include <cctype>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/posix/terminal_edge.hpp"

namespace zsolve::posix_edge {

namespace {

// The locale the environment names, by the usual precedence.
std::string_view LocaleName() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return "C";
}

bool NamesUtf8(std::string_view name) {
  std::string lower;
  for (const char c : name) {
    if (c != '-') lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return lower.find("utf8") != std::string::npos;
}

}  // namespace

// Whether the keyboard sends UTF-8: said by the locale's name, as a static build cannot load
// locales; otherwise by the codeset of the locale, asked without changing the process's own.
bool LocaleIsUtf8() {
  const std::string_view name = LocaleName();
  if (NamesUtf8(name)) return true;
  const locale_t user = newlocale(LC_CTYPE_MASK, std::string(name).c_str(), locale_t{});
  if (user == locale_t{}) return false;
  const bool utf8 = NamesUtf8(nl_langinfo_l(CODESET, user));
  freelocale(user);
  return utf8;
}

}  // namespace zsolve::posix_edge
