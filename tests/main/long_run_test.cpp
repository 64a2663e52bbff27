// A long scripted run through plain mode: ten thousand equations of every kind, with refused
// entries, huge and tiny values and passes with m2 = 0 mixed in, all compared with the expected
// transcript; and the peak memory of the run does not grow with its length.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host_system.hpp"
#include "main/run_program.hpp"
#include "main/screen_texts.hpp"

namespace zsolve {
namespace {

using testing::ClosingPrompt;
using testing::Heading;

const std::string Huge = "1" + std::string(200, '0');        // 10^200
const std::string Tiny = "." + std::string(199, '0') + "1";  // 10^-200

struct Equation {
  std::vector<std::string> entries;  // m1, a1, b1, m2 and, when m2 is not zero, a2, b2
  std::string result;                // what follows "The equation has "
};

// Each result worked out by hand; the arithmetic of every one is exact or rounds plainly.
const std::vector<Equation> Equations = {
    {{"1", "1", "-1", "0"}, "a unique solution: z = 1"},
    {{"2", "1", "3", "1", "2", "6"}, "an infinity of solutions"},
    {{"2", "1", "3", "1", "2", "5"}, "no solution"},
    {{"i", "1", "1", "1", "1", "0"}, "a unique solution: z = -0.5+0.5i"},
    {{"1", "1", "0", "0"}, "a unique solution: z = 0"},
    // m1a1 and m2a2 overflow; redone with wide exponents they cancel exactly, as N does.
    {{Huge, Huge, "1", Huge, Huge, "1"}, "an infinity of solutions"},
    {{Huge, Huge, Huge, "0"}, "a unique solution: z = -1"},
    // m1a1 underflows to zero, so D is zero while N is not.
    {{Tiny, Tiny, "1", "0"}, "no solution"},
    {{"1", "3", "-1", "0"}, "a unique solution: z = 0.3333333"},
    {{"2i", "1", "-4", "0"}, "a unique solution: z = 4"},
    {{"1", "1", "-0,00000001", "0"}, "a unique solution: z = 0"},
    {{"3", "2", "1", "1", "1", "6"}, "a unique solution: z = 0.6"},
    {{"1", "1", "-i", "0"}, "a unique solution: z = i"},
    {{"1", "1", "1+i", "1", "1", "1+i"}, "an infinity of solutions"},
    {{"1,5", "2", "-3", "0"}, "a unique solution: z = 1.5"},
    {{"1", "1", "0", "0.0000001", "1", "0"}, "a unique solution: z = 0"},
};

// Refused for m1 and a1 (zero, or not acceptable at all), and for any coefficient.
const std::vector<std::string> RefusedAsZeroOrBad = {"0", "", "-0", "0i", ",", "2 ", "1.5+2.5i"};
const std::vector<std::string> RefusedAnywhere = {"x", "2 + 3i", "1e5", "3I", "1+2+3i", "2i+3"};
// Any key but ESC starts the next equation: a letter, Up, F1, Ctrl+C, Enter.
const std::vector<std::string> ClosingKeys = {"x", "\x1b[A", "\x1bOP", "\x03", "\n"};

const char* const Names[] = {"m1", "a1", "b1", "m2", "a2", "b2"};

struct Script {
  std::string input;
  std::string expected;
};

// A fixed-seed generator, so the run is the same everywhere.
struct Sequence {
  std::uint64_t state;
  std::size_t Below(std::size_t bound) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    return static_cast<std::size_t>((state >> 33) % bound);
  }
};

void Type(Script& script, const char* name, const std::string& entry) {
  script.input += entry + "\n";
  script.expected += std::string("  ") + name + " ? " + entry + "\n";
}

Script MakeScript(int count) {
  Script script;
  Sequence random{2026};
  for (int pass = 0; pass < count; ++pass) {
    if (pass > 0) script.expected += "\n";  // the clearing of a screen left after the prompt
    script.expected += std::string(Heading);
    const Equation& equation = Equations[random.Below(Equations.size())];
    const std::size_t refusedAt =
        random.Below(2) == 0 ? random.Below(equation.entries.size()) : equation.entries.size();
    for (std::size_t i = 0; i < equation.entries.size(); ++i) {
      if (i == refusedAt) {
        const auto& refused = i < 2 ? RefusedAsZeroOrBad : RefusedAnywhere;
        Type(script, Names[i], refused[random.Below(refused.size())]);
      }
      Type(script, Names[i], equation.entries[i]);
    }
    script.expected += "\nThe equation has " + equation.result + "\n" +
                       (equation.result.find(": z = ") != std::string::npos ? "\n" : "") +
                       std::string(ClosingPrompt);
    script.input += pass + 1 < count ? ClosingKeys[random.Below(ClosingKeys.size())] : "\x1b";
  }
  return script;
}

// The first line where two transcripts part, for a readable failure.
std::string FirstDifference(const std::string& got, const std::string& expected) {
  std::size_t at = 0;
  while (at < got.size() && at < expected.size() && got[at] == expected[at]) ++at;
  const std::size_t lineStart = expected.rfind('\n', at == 0 ? 0 : at - 1);
  const std::size_t from = lineStart == std::string::npos ? 0 : lineStart + 1;
  return "at byte " + std::to_string(at) +
         ", expected line: " + expected.substr(from, expected.find('\n', at) - from) +
         "\n  got line: " + got.substr(from, got.find('\n', at) - from);
}

TEST(LongRun, TenThousandEquationsGiveTheExpectedTranscript) {
  const Script script = MakeScript(10000);
  const testing::ProgramRun run = testing::RunProgram(ZSOLVE_PROGRAM, {}, script.input, 120000);
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out.size(), script.expected.size());
  EXPECT_TRUE(run.out == script.expected) << FirstDifference(run.out, script.expected);
}

// Nothing is kept from one equation to the next but the coefficients: ten times the equations
// take no more of the program's own memory than one thousand do. It is read at the last closing
// prompt, before the ESC that ends the run, where every buffer has had its largest size; the
// shared libraries' pages are left out, as one run may touch a few more of them than another.
long OwnMemoryAfter(int equations) {
  const testing::ProgramRun run =
      testing::RunProgram(ZSOLVE_PROGRAM, {}, MakeScript(equations).input, 120000, ClosingPrompt);
  EXPECT_EQ(run.status, 0);
  return run.ownResidentKiB;
}

TEST(LongRun, OwnMemoryDoesNotGrowWithTheNumberOfEquations) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer holds freed memory in quarantine: the peak grows by design";
#endif
  if (!testing::HasProc()) GTEST_SKIP() << "no /proc here: the peak memory is not read";
  const long afterOneThousand = OwnMemoryAfter(1000);
  const long afterTenThousand = OwnMemoryAfter(10000);
  RecordProperty("own_kib_1000", std::to_string(afterOneThousand));
  RecordProperty("own_kib_10000", std::to_string(afterTenThousand));
  ASSERT_GT(afterOneThousand, 0);
  EXPECT_LE(afterTenThousand, afterOneThousand + 64)
      << "1000 equations: " << afterOneThousand << " KiB, 10000 equations: " << afterTenThousand
      << " KiB";
}

}  // namespace
}  // namespace zsolve
