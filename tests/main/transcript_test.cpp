// The whole program with piped input and output: what it writes is compared byte for byte with
// the transcripts kept beside this test (NAME.in is typed, NAME.out is expected on stdout).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "main/run_program.hpp"
#include "main/version.hpp"

namespace zsolve {
namespace {

std::string ReadTranscript(const std::string& name) {
  std::ifstream file(std::string(ZSOLVE_TRANSCRIPTS) + "/" + name, std::ios::binary);
  EXPECT_TRUE(file) << "missing transcript " << name;
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Shows control bytes, so that a difference in them can be seen in a failure.
std::string Visible(const std::string& text) {
  std::string shown;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      shown += "\\n\n";
    } else if (byte < 32 || byte >= 127) {
      shown += "\\x" + std::to_string(byte);
    } else {
      shown += c;
    }
  }
  return shown;
}

class TranscriptTest : public ::testing::TestWithParam<const char*> {};

TEST_P(TranscriptTest, MatchesByteForByte) {
  const std::string name = GetParam();
  const testing::ProgramRun run =
      testing::RunProgram(ZSOLVE_PROGRAM, {}, ReadTranscript(name + ".in"));
  ASSERT_FALSE(run.timedOut) << "no end at the end of the input";
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  const std::string expected = ReadTranscript(name + ".out");
  EXPECT_EQ(run.out, expected) << "got:\n"
                               << Visible(run.out) << "\nexpected:\n"
                               << Visible(expected);
}

// gtest names may not hold "-".
std::string TestName(const ::testing::TestParamInfo<const char*>& transcript) {
  std::string name = transcript.param;
  for (char& c : name) {
    if (c == '-') c = '_';
  }
  return name;
}

// each-step-rounded: equations whose digits or verdict change when intermediates are kept wider
// than double, as the x87 registers of 32-bit x86 keep them (0.1*10 rounds to exactly 1 only in
// double, so D is zero and there is no solution).
// clang-format off
INSTANTIATE_TEST_SUITE_P(Sessions, TranscriptTest, ::testing::Values(
    "example",
    "line-ends",
    "verdicts",
    "refusals",
    "m2-zero-after-nonzero",
    "end-in-entry",
    "end-at-start",
    "end-at-closing-key",
    "editing",
    "long-entry",
    "each-step-rounded"),
    TestName);
// clang-format on

TEST(CommandLineRun, HelpAndVersionGoToStdoutWithStatusZero) {
  const testing::ProgramRun help = testing::RunProgram(ZSOLVE_PROGRAM, {"--help"}, "");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out, ReadTranscript("help.out"));
  EXPECT_EQ(help.err, "");
  const testing::ProgramRun version = testing::RunProgram(ZSOLVE_PROGRAM, {"--version"}, "");
  EXPECT_EQ(version.status, 0);
  // The first line names the version of the build; the notice after it is kept as a transcript.
  EXPECT_EQ(version.out,
            "zsolve " + std::string(Version) + "\n" + ReadTranscript("version-notice.out"));
  EXPECT_EQ(version.err, "");
}

TEST(CommandLineRun, AnyOtherArgumentGetsOneLineOnStderrAndStatusTwo) {
  // Nothing is drawn: not a byte on stdout, and the input is not read.
  const testing::ProgramRun run = testing::RunProgram(ZSOLVE_PROGRAM, {"-x"}, "1\n1\n-1\n0\n");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "zsolve: unexpected argument '-x'; zsolve takes none (see zsolve --help)\n");
}

}  // namespace
}  // namespace zsolve
