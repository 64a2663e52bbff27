// Every key recorded in keys.tsv (what xterm, tmux and tmux inside xterm sent for it) and in
// keys-more.tsv (rxvt-unicode, st, mlterm, alacritty and two VTE terminals) decodes to the codes
// the table gives for those bytes, told the kind of terminal by the TERM it was recorded under.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "console/keys/key_decoder.hpp"
#include "decoder_steps.hpp"

namespace zsolve {
namespace {

using Codes = std::vector<std::uint8_t>;
using testing::FeedByte;
using testing::IsHolding;
using testing::RunOutWait;

struct KeyRow {
  const char* file = "";
  int line = 0;
  std::string terminal, mode, term, key, bytesHex, codesText, intended, basis;
  std::string bytes;
};

std::string Describe(const KeyRow& row) {
  return std::string(row.file) + " line " + std::to_string(row.line) + ": " + row.terminal + " " +
         row.mode + " \"" + row.key + "\" " + row.bytesHex + " -> " + row.codesText;
}

std::vector<std::string> SplitFields(const std::string& text, char separator) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(text);
  while (std::getline(in, field, separator)) fields.push_back(field);
  if (!text.empty() && text.back() == separator) fields.emplace_back();
  return fields;
}

std::optional<std::string> ParseHex(const std::string& hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

Codes ParseCodeList(const std::string& text) {
  Codes codes;
  for (const std::string& field : SplitFields(text, ',')) {
    codes.push_back(static_cast<std::uint8_t>(std::stoi(field)));
  }
  return codes;
}

// "13", "0,75,0,75,97" or "(0,63) x 40"; "char" (one code of 128 or above) gives nullopt.
std::optional<Codes> ParseCodes(const std::string& text) {
  if (text == "char") return std::nullopt;
  if (!text.empty() && text.front() == '(') {
    const std::size_t close = text.find(") x ");
    const Codes once = ParseCodeList(text.substr(1, close - 1));
    const int times = std::stoi(text.substr(close + 4));
    Codes codes;
    for (int i = 0; i < times; ++i) codes.insert(codes.end(), once.begin(), once.end());
    return codes;
  }
  return ParseCodeList(text);
}

std::vector<KeyRow> LoadKeyRows(const char* file) {
  std::ifstream in(std::string(ZSOLVE_TEST_DATA "/") + file);
  std::vector<KeyRow> rows;
  std::string line;
  bool header = true;
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.empty() || line.front() == '#') continue;
    if (header) {  // the column names
      header = false;
      continue;
    }
    const std::vector<std::string> fields = SplitFields(line, '\t');
    if (fields.size() != 8) {
      ADD_FAILURE() << file << " line " << number << " has " << fields.size() << " fields";
      continue;
    }
    KeyRow row{file,      number,    fields[0], fields[1], fields[2], fields[3],
               fields[4], fields[5], fields[6], fields[7], {}};
    const std::optional<std::string> bytes = ParseHex(row.bytesHex);
    if (!bytes || bytes->empty()) {
      ADD_FAILURE() << Describe(row) << ": bad bytes";
      continue;
    }
    row.bytes = *bytes;
    rows.push_back(row);
  }
  return rows;
}

// The terminal is told apart by its TERM, as the program tells it.
KeyDecoderMode ModeOf(const KeyRow& row) {
  KeyDecoderMode mode;
  mode.utf8 = row.mode != "default-Clocale";  // every other mode ran under C.UTF-8
  mode.family = TerminalFamilyOf(row.term);
  return mode;
}

// A row whose codes contradict its own bytes, and what those bytes spell.
struct Correction {
  const char* terminal;
  const char* mode;
  const char* key;
  const char* bytesHex;
  Codes codes;
};

// tmux read the typed ESC [ A as its own Up key and, the pane being in application cursor
// mode, passed it on as ESC O A: those bytes are Up, exactly as the Up row of the same mode
// records, and no decoder can make them ESC "[" "A" without breaking that row.
const std::vector<Correction> Corrections = {
    {"xterm+tmux", "app", "burst: Escape [ A, 0 ms apart", "1b4f41", {0, 72}},
};

const Correction* FindCorrection(const KeyRow& row) {
  for (const Correction& correction : Corrections) {
    if (row.terminal == correction.terminal && row.mode == correction.mode &&
        row.key == correction.key && row.bytesHex == correction.bytesHex) {
      return &correction;
    }
  }
  return nullptr;
}

class KeyTableTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    rows_ = new std::vector<KeyRow>(LoadKeyRows("keys.tsv"));
    const std::vector<KeyRow> more = LoadKeyRows("keys-more.tsv");
    rows_->insert(rows_->end(), more.begin(), more.end());
  }
  static void TearDownTestSuite() {
    delete rows_;
    rows_ = nullptr;
  }
  static const std::vector<KeyRow>& Rows() { return *rows_; }

 private:
  static std::vector<KeyRow>* rows_;
};

std::vector<KeyRow>* KeyTableTest::rows_ = nullptr;

bool HasRow(const std::vector<KeyRow>& rows, std::string_view file, std::string_view terminal,
            std::string_view mode) {
  for (const KeyRow& row : rows) {
    if (row.file == file && row.terminal == terminal && row.mode == mode) return true;
  }
  return false;
}

TEST_F(KeyTableTest, TablesAreRead) {
  // Every terminal and mode the recordings cover is present.
  ASSERT_GE(Rows().size(), 2000u);
  for (const char* mode : {"default", "app", "metaesc", "mok1", "default-Clocale"}) {
    EXPECT_TRUE(HasRow(Rows(), "keys.tsv", "xterm", mode)) << mode;
  }
  for (const char* mode : {"default", "app", "default-tmux256", "mok1-extkeys"}) {
    EXPECT_TRUE(HasRow(Rows(), "keys.tsv", "tmux", mode)) << mode;
  }
  for (const char* terminal :
       {"urxvt", "st", "mlterm", "alacritty", "xfce4-terminal", "lxterminal"}) {
    for (const char* mode : {"default", "app"}) {
      EXPECT_TRUE(HasRow(Rows(), "keys-more.tsv", terminal, mode)) << terminal << " " << mode;
    }
  }
}

// All the bytes of a row arrive in one read: the codes are ready at once, without waiting,
// except for a lone ESC, which only the end of the wait can tell from the start of a sequence.
TEST_F(KeyTableTest, EveryRowDecodesToItsCodes) {
  for (const KeyRow& row : Rows()) {
    SCOPED_TRACE(Describe(row));
    KeyDecoder decoder{ModeOf(row)};
    Codes codes;
    for (const char byte : row.bytes) FeedByte(decoder, static_cast<unsigned char>(byte), codes);
    const bool loneEscape = row.bytes == "\x1b";
    EXPECT_EQ(IsHolding(decoder), loneEscape);
    if (loneEscape) {
      EXPECT_TRUE(codes.empty());
    }
    RunOutWait(decoder, codes);
    EXPECT_FALSE(IsHolding(decoder));

    const std::optional<Codes> expected = ParseCodes(row.codesText);
    if (!expected) {
      ASSERT_EQ(codes.size(), 1u) << "one character, one code";
      EXPECT_GE(codes[0], 128);
      continue;
    }
    const Correction* correction = FindCorrection(row);
    EXPECT_EQ(codes, correction ? correction->codes : *expected);
  }
}

TEST_F(KeyTableTest, EveryCorrectionNamesARow) {
  for (const Correction& correction : Corrections) {
    int matches = 0;
    for (const KeyRow& row : Rows()) matches += FindCorrection(row) == &correction ? 1 : 0;
    EXPECT_EQ(matches, 1) << correction.key;
  }
}

// A row decodes the same when it follows other keys in the same read: nothing is left over
// from one key to spoil the next.
TEST_F(KeyTableTest, EveryRowDecodesAfterEveryKindOfKey) {
  const std::vector<std::string> before = {
      "a", "\x1b[A", "\x1bOP", "\x1b[1;5D", std::string(1, '\0'), "\r"};
  for (const KeyRow& row : Rows()) {
    const std::optional<Codes> expected = ParseCodes(row.codesText);
    if (!expected || FindCorrection(row)) continue;
    SCOPED_TRACE(Describe(row));
    for (const std::string& first : before) {
      KeyDecoder alone{ModeOf(row)};
      Codes firstCodes;
      for (const char byte : first) FeedByte(alone, static_cast<unsigned char>(byte), firstCodes);
      ASSERT_FALSE(IsHolding(alone));

      KeyDecoder decoder{ModeOf(row)};
      Codes codes;
      for (const char byte : first + row.bytes) {
        FeedByte(decoder, static_cast<unsigned char>(byte), codes);
      }
      RunOutWait(decoder, codes);
      Codes wanted = firstCodes;
      wanted.insert(wanted.end(), expected->begin(), expected->end());
      EXPECT_EQ(codes, wanted);
    }
  }
}

}  // namespace
}  // namespace zsolve
