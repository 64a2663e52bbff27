// The key decoder beyond the recorded keys: other terminals' sequences, Alt keys, the ESC wait,
// sequences split across reads, unknown sequences, UTF-8 on and off, and input from a pipe.
#include "console/keys/key_decoder.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "decoder_steps.hpp"

namespace zsolve {
namespace {

using namespace std::string_view_literals;
using Codes = std::vector<std::uint8_t>;
using testing::FeedByte;
using testing::IsHolding;
using testing::RunOutWait;

// The first value turns UTF-8 decoding on, the second is the plain mode that RunOutWait looks at
// to choose between running out waits and ending the input. The terminal family is left at its
// default, which the family test below uses as its emulator column.
constexpr KeyDecoderMode Terminal{true, false};
constexpr KeyDecoderMode Latin1Terminal{false, false};
constexpr KeyDecoderMode Pipe{true, true};

// Each byte goes to the decoder in a call of its own, stamped with the decoder's current time, so
// no wait runs out between bytes. The result holds only the codes these bytes released; an
// unfinished key stays in the decoder and shows up in a later Feed or Timeout.
Codes Feed(KeyDecoder& decoder, std::string_view bytes) {
  Codes codes;
  // Plain char may be signed, so a byte such as 0xC3 must be cast before the decoder sees it as a
  // value from 0 to 255.
  for (const char byte : bytes) FeedByte(decoder, static_cast<unsigned char>(byte), codes);
  return codes;
}

// Returns only what giving up on held bytes produces. On a terminal several deadlines may run out
// one after another until the decoder asks for none, so a single call leaves no wait pending.
Codes Timeout(KeyDecoder& decoder) {
  Codes codes;
  RunOutWait(decoder, codes);
  return codes;
}

// All the bytes in one read, then the wait runs out (or the input ends).
Codes Decode(std::string_view bytes, KeyDecoderMode mode = Terminal) {
  // A fresh decoder for each call keeps one table row from influencing the next.
  KeyDecoder decoder{mode};
  Codes codes = Feed(decoder, bytes);
  const Codes rest = Timeout(decoder);
  // The codes released by the wait go after those already delivered, so a comparison with the
  // expected list also checks key order.
  codes.insert(codes.end(), rest.begin(), rest.end());
  return codes;
}

// Failure messages print sequences through this, because raw ESC and control bytes would act on
// the terminal showing the report. For example, ESC [ A becomes "1b5b41".
std::string Hex(std::string_view bytes) {
  static constexpr char Digits[] = "0123456789abcdef";
  std::string text;
  for (const char byte : bytes) {
    // The cast comes before the shift and the mask: a negative char, as 0xE2 may be, would give a
    // negative index into Digits. 0xE2 gives 14 and 2, hence "e2".
    text += Digits[static_cast<unsigned char>(byte) >> 4];
    text += Digits[static_cast<unsigned char>(byte) & 15];
  }
  return text;
}

// One row of a table: input and the exact codes it must give. An ordinary key is one code, an
// extended key is 0 followed by a second code, so {0, 72} is one key and not two.
struct KeyCase {
  // A view built from a plain literal stops at the first NUL, so rows that contain byte 0 need the
  // sv suffix to keep their full length.
  std::string_view bytes;
  Codes codes;
  const char* what;
};

// EXPECT_EQ does not stop the test, so one run reports every failing row, each with its label and
// its bytes in hex.
void ExpectDecodes(const std::vector<KeyCase>& cases, KeyDecoderMode mode) {
  for (const KeyCase& c : cases) {
    EXPECT_EQ(Decode(c.bytes, mode), c.codes) << c.what << " (" << Hex(c.bytes) << ")";
  }
}

// In the xterm forms the modifier parameter is 1 plus a sum of Shift 1, Alt 2, Ctrl 4 and Meta 8.
// So 5 is Ctrl, 6 is Ctrl+Shift and 7 is Ctrl+Alt; where two modifiers compete for a code the rows
// fix which one wins. The rxvt forms carry the modifier in the final byte instead: $ for Shift, ^
// for Ctrl, @ for both.
TEST(KeyDecoderTest, OtherTerminalsSequences) {
  // Two fallback values recur in these rows: {0, 255} stands for a key with no PC code, and 0x80
  // for a character above U+00FF. The CSI u and modifyOtherKeys rows carry a character number, so
  // 97 with modifier 5 must come out as 1, the same as a typed Ctrl+a.
  ExpectDecodes(
      {
          {"\x1b[7~", {0, 71}, "rxvt Home"},
          {"\x1b[8~", {0, 79}, "rxvt End"},
          {"\x1b[7$", {0, 71}, "rxvt Shift+Home"},
          {"\x1b[2$", {0, 82}, "rxvt Shift+Insert"},
          {"\x1b[23$", {0, 135}, "rxvt Shift+F11"},
          {"\x1b[7^", {0, 119}, "rxvt Ctrl+Home"},
          {"\x1b[8^", {0, 117}, "rxvt Ctrl+End"},
          {"\x1b[5^", {0, 132}, "rxvt Ctrl+PageUp"},
          {"\x1b[11^", {0, 94}, "rxvt Ctrl+F1"},
          {"\x1b[7@", {0, 119}, "rxvt Ctrl+Shift+Home"},
          {"\x1b[a", {0, 72}, "rxvt Shift+Up"},
          {"\x1b[d", {0, 75}, "rxvt Shift+Left"},
          {"\x1bOc", {0, 116}, "rxvt Ctrl+Right"},
          {"\x1bOd", {0, 115}, "rxvt Ctrl+Left"},
          {"\x1b\x1b[D", {0, 155}, "rxvt Alt+Left"},
          {"\x1b\x1b[7~", {0, 151}, "rxvt Alt+Home"},
          {"\x1b\x1bOA", {0, 152}, "Alt+Up after ESC in application mode"},
          {"\x1b[11~", {0, 59}, "rxvt F1"},
          {"\x1b[14~", {0, 62}, "rxvt F4"},
          {"\x1b[25~", {0, 86}, "rxvt and Linux Shift+F3"},
          {"\x1b[34~", {0, 93}, "rxvt and Linux Shift+F10"},
          {"\x1b[[A", {0, 59}, "Linux console F1"},
          {"\x1b[[E", {0, 63}, "Linux console F5"},
          {"\x1b[G", {0, 76}, "Linux console keypad 5"},
          {"\x1b[1;2P", {0, 84}, "xterm Shift+F1"},
          {"\x1b[1;5S", {0, 97}, "xterm Ctrl+F4"},
          {"\x1b[15;5~", {0, 98}, "xterm Ctrl+F5"},
          {"\x1b[24;3~", {0, 140}, "xterm Alt+F12"},
          {"\x1b[23;2~", {0, 135}, "xterm Shift+F11"},
          {"\x1b[6;5~", {0, 118}, "xterm Ctrl+PageDown"},
          {"\x1b[3;5~", {0, 147}, "xterm Ctrl+Delete"},
          {"\x1b[2;3~", {0, 162}, "xterm Alt+Insert"},
          {"\x1b[1;5A", {0, 141}, "xterm Ctrl+Up"},
          {"\x1b[1;5B", {0, 145}, "xterm Ctrl+Down"},
          {"\x1b[1;3H", {0, 151}, "xterm Alt+Home"},
          {"\x1b[1;3F", {0, 159}, "xterm Alt+End"},
          {"\x1b[1;7D", {0, 155}, "xterm Ctrl+Alt+Left: Alt wins, as on a PC"},
          {"\x1b[1;6D", {0, 115}, "xterm Ctrl+Shift+Left: Ctrl wins"},
          {"\x1b[1;9D", {0, 155}, "xterm Meta+Left, as Alt"},
          {"\x1b[1;5E", {0, 143}, "xterm Ctrl+keypad 5"},
          {"\x1bO5A", {0, 141}, "old xterm Ctrl+Up"},
          {"\x1bO2P", {0, 84}, "old xterm Shift+F1"},
          {"\x1b[1;5Z", {0, 148}, "Ctrl+Shift+Tab"},
          {"\x1bOl", {','}, "VT220 keypad comma"},
          {"\x1bOX", {'='}, "keypad equals"},
          {"\x1bO5o", {0, 149}, "Ctrl+keypad /"},
          {"\x1bO3M", {0, 166}, "Alt+keypad Enter"},
          {"\x1b[27;5;9~", {0, 148}, "modifyOtherKeys Ctrl+Tab"},
          {"\x1b[27;2;13~", {13}, "modifyOtherKeys Shift+Enter"},
          {"\x1b[27;3;97~", {0, 30}, "modifyOtherKeys Alt+a"},
          {"\x1b[27;5;50~", {0, 3}, "modifyOtherKeys Ctrl+2"},
          {"\x1b[27;6;65~", {1}, "modifyOtherKeys Ctrl+Shift+a"},
          {"\x1b[27;5;49~", {0, 255}, "modifyOtherKeys Ctrl+1: no PC code"},
          {"\x1b[97;5u", {1}, "CSI u Ctrl+a"},
          {"\x1b[97;3u", {0, 30}, "CSI u Alt+a"},
          {"\x1b[97;2u", {'A'}, "CSI u Shift+a"},
          {"\x1b[97:65;2u", {'A'}, "kitty Shift+a with its shifted key"},
          {"\x1b[9;2u", {0, 15}, "CSI u Shift+Tab"},
          {"\x1b[32;5u", {' '}, "CSI u Ctrl+Space"},
          {"\x1b[127;3u", {0, 14}, "CSI u Alt+Backspace"},
          {"\x1b[13;3u", {0, 28}, "CSI u Alt+Enter"},
          {"\x1b[27u", {27}, "kitty's ESC key"},
          {"\x1b[233u", {0xE9}, "CSI u e-acute"},
          {"\x1b[8364u", {0x80}, "CSI u euro sign: no Latin-1 value"},
      },
      Terminal);
}

// ESC then a character is Alt with that key: the PC scan code of the key on a US keyboard.
TEST(KeyDecoderTest, AltWithACharacter) {
  // Shift and Ctrl make no difference once Alt is held: a, A and byte 1 all give 30. Some literals
  // are split in two because a hex escape takes every hex digit after it, so "\x1ba" would be read
  // as one oversized character. ESC ] could still begin a reply, so its row depends on the wait
  // that Decode runs out at the end.
  ExpectDecodes(
      {
          {"\x1bq", {0, 16}, "Alt+q"},
          {"\x1bp", {0, 25}, "Alt+p"},
          {"\x1b]", {0, 27}, "Alt+]"},
          {"\x1b"
           "a",
           {0, 30},
           "Alt+a"},
          {"\x1b"
           "A",
           {0, 30},
           "Alt+Shift+a"},
          {"\x1bl", {0, 38}, "Alt+l"},
          {"\x1b`", {0, 41}, "Alt+`"},
          {"\x1b\\", {0, 43}, "Alt+\\"},
          {"\x1bz", {0, 44}, "Alt+z"},
          {"\x1bm", {0, 50}, "Alt+m"},
          {"\x1b/", {0, 53}, "Alt+/"},
          {"\x1b?", {0, 53}, "Alt+Shift+/"},
          {"\x1b"
           "1",
           {0, 120},
           "Alt+1"},
          {"\x1b!", {0, 120}, "Alt+Shift+1"},
          {"\x1b"
           "0",
           {0, 129},
           "Alt+0"},
          {"\x1b-", {0, 130}, "Alt+-"},
          {"\x1b=", {0, 131}, "Alt+="},
          {"\x1b ", {0, 57}, "Alt+Space"},
          {"\x1b\x7f", {0, 14}, "Alt+Backspace"},
          {"\x1b\x08", {0, 14}, "Alt+Backspace sent as 8"},
          {"\x1b\t", {0, 165}, "Alt+Tab"},
          {"\x1b\r", {0, 28}, "Alt+Enter"},
          {"\x1b\x01", {0, 30}, "Ctrl+Alt+a: Alt wins"},
          {"\x1b\0"sv, {0, 121}, "Ctrl+Alt+2"},
          {"\x1b\x1b[A", {0, 152}, "an extra ESC before a sequence is Alt"},
      },
      Terminal);
}

// Code 0 announces an extended key, so byte 0 has to become the pair {0, 3}; delivered alone, it
// would make a reader take the next key as its second half. The same holds when a sequence reports
// character 0.
TEST(KeyDecoderTest, ControlBytes) {
  // CR and LF stay apart here because on a terminal they are different keys. PipeInput checks the
  // opposite rule, where the two together are one line end.
  ExpectDecodes(
      {
          {"\0"sv, {0, 3}, "Ctrl+Space and Ctrl+2: never a lone 0"},
          {"\x7f", {8}, "Backspace as 127"},
          {"\x08", {8}, "Backspace as 8"},
          {"\t", {9}, "Tab"},
          {"\r", {13}, "Enter"},
          {"\n", {10}, "Ctrl+J, tmux's keypad Enter"},
          {"\r\n", {13, 10}, "a terminal's CR LF are two keys"},
          {"\x03", {3}, "Ctrl+c"},
          {"\x13", {19}, "Ctrl+s"},
          {"\x1a", {26}, "Ctrl+z"},
          {"\x1c", {28}, "Ctrl+\\"},
          {"\0\0"sv, {0, 3, 0, 3}, "two Ctrl+Space"},
          {"\x1b[0;6u", {0, 3}, "a reported Ctrl+NUL is no lone 0 either"},
          {"\x1b[27;5;0~", {0, 3}, "nor in the modifyOtherKeys form"},
      },
      Terminal);
}

TEST(KeyDecoderTest, LoneEscapeIsEscapeOnlyWhenTheWaitRunsOut) {
  KeyDecoder decoder{Terminal};
  // ESC may be a key, an Alt prefix or the start of a sequence, so nothing can be delivered until
  // another byte or the deadline decides.
  EXPECT_TRUE(Feed(decoder, "\x1b").empty());
  EXPECT_TRUE(IsHolding(decoder));
  EXPECT_EQ(Timeout(decoder), Codes{27});
  EXPECT_FALSE(IsHolding(decoder));
  // The timeout has already used up the ESC. Had it still been held, this letter would come out as
  // Alt+a, {0, 30}.
  EXPECT_EQ(Feed(decoder, "a"), Codes{'a'});
  EXPECT_TRUE(Timeout(decoder).empty()) << "a timeout with nothing held gives nothing";
}

TEST(KeyDecoderTest, EscapeFollowedAtOnceIsTheKeyItsBytesSpell) {
  KeyDecoder decoder{Terminal};
  // Timeout is not called in this test: the last byte alone must release the key, otherwise each
  // arrow press would lag by the length of the wait.
  EXPECT_EQ(Feed(decoder, "\x1b[A"), (Codes{0, 72}));
  EXPECT_FALSE(IsHolding(decoder)) << "a complete sequence needs no wait";
  EXPECT_EQ(Feed(decoder,
                 "\x1b"
                 "a"),
            (Codes{0, 30}));
  EXPECT_FALSE(IsHolding(decoder));
}

// ESC held down repeats faster than the wait: each ESC stays a key of its own.
TEST(KeyDecoderTest, RepeatedEscapes) {
  // Two ESCs are held together because a sequence may follow that makes them Alt with that key.
  // When something else follows, the first ESC is released as 27 and the second starts afresh: ESC
  // ESC a is 27 then {0, 30}, while ESC ESC [ A is Alt+Up alone.
  ExpectDecodes(
      {
          {"\x1b\x1b", {27, 27}, "two"},
          {"\x1b\x1b\x1b", {27, 27, 27}, "three"},
          {"\x1b\x1b"
           "a",
           {27, 0, 30},
           "ESC, then Alt+a"},
          {"\x1b\x1b\x1b[A", {27, 0, 152}, "ESC, then Alt+Up"},
      },
      Terminal);
}

// One read may end in the middle of a key: the next read completes it, and until then the
// decoder holds it without delivering anything.
TEST(KeyDecoderTest, KeySplitAcrossReadsIsCompletedByTheNext) {
  // Each row must be a key whose every proper prefix is incomplete, since the loops below demand
  // silence after each byte before the cut. A row such as ESC ESC a would not fit, because its
  // codes are two separate keys.
  const std::vector<KeyCase> cases = {
      {"\x1b[A", {0, 72}, "Up"},
      {"\x1bOD", {0, 75}, "Left in application mode"},
      {"\x1b[1;5D", {0, 115}, "Ctrl+Left"},
      {"\x1b[24~", {0, 134}, "F12"},
      {"\x1b[27;5;13~", {10}, "Ctrl+Enter"},
      {"\x1b[[B", {0, 60}, "Linux F2"},
      {"\x1b\x1b[C", {0, 157}, "rxvt Alt+Right"},
      {"\xe2\x82\xac", {0x80}, "a three-byte character"},
  };
  for (const KeyCase& c : cases) {
    // Starting at 1 and stopping before the full size leaves both parts non-empty. ESC [ 1 ; 5 D
    // has six bytes, so it is cut in five places.
    for (std::size_t cut = 1; cut < c.bytes.size(); ++cut) {
      // A new decoder for each cut, since the previous one has already consumed the whole key.
      KeyDecoder decoder{Terminal};
      Codes codes;
      for (std::size_t i = 0; i < cut; ++i) {
        // Bytes are fed singly so that a code released too early is tied to the byte that caused
        // it. Overwriting codes loses nothing, because each result is checked at once.
        codes = Feed(decoder, c.bytes.substr(i, 1));
        EXPECT_TRUE(codes.empty()) << c.what << " byte " << i;
        EXPECT_TRUE(IsHolding(decoder)) << c.what << " byte " << i;
      }
      EXPECT_EQ(Feed(decoder, c.bytes.substr(cut)), c.codes) << c.what << " cut at " << cut;
      EXPECT_FALSE(IsHolding(decoder));
    }
  }
}

// When the wait runs out in the middle, what was held is decoded as it stands and the rest
// are keys of their own: nothing is lost and nothing waits for ever.
TEST(KeyDecoderTest, WaitRunningOutInTheMiddleOfAKey) {
  // The wait runs out between before and after, and codes lists what all three steps deliver
  // together, in order.
  struct SplitCase {
    std::string_view before, after;
    Codes codes;
    const char* what;
  };
  // How far the sequence had got decides the result. ESC [ alone can still be read as Alt+[, code
  // 26, but ESC [ 1 ; 5 already has parameters and becomes the single unknown key {0, 255}. A
  // mouse report cut off after its M gives nothing, so the three bytes that come late are ordinary
  // typed characters.
  const std::vector<SplitCase> cases = {
      {"\x1b", "[A", {27, '[', 'A'}, "ESC, then typed [A"},
      {"\x1b[", "A", {0, 26, 'A'}, "Alt+[, then A"},
      {"\x1bO", "A", {0, 24, 'A'}, "Alt+Shift+o, then A"},
      {"\x1b[1;5", "D", {0, 255, 'D'}, "a cut-off sequence is one unknown key"},
      {"\x1b\x1b", "[A", {27, 27, '[', 'A'}, "two ESCs"},
      {"\x1b\x1b[", "A", {27, 0, 26, 'A'}, "ESC, then Alt+["},
      {"\x1b[[", "A", {0, 255, 'A'}, "cut-off Linux F1"},
      {"\xc3", "\xa9", {0x80, 0x80}, "a cut-off character and a stray continuation byte"},
      {"\x1b[M", " !!", {' ', '!', '!'}, "a cut-off mouse report"},
  };
  for (const SplitCase& c : cases) {
    KeyDecoder decoder{Terminal};
    // Codes released while feeding are kept along with those of the timeout, so a row fixes the
    // order of the keys but not which step delivered each.
    Codes codes = Feed(decoder, c.before);
    EXPECT_TRUE(IsHolding(decoder)) << c.what;
    const Codes held = Timeout(decoder);
    // Checked before the second part is fed, so that a later byte cannot hide a hold that outlived
    // its wait.
    EXPECT_FALSE(IsHolding(decoder)) << c.what;
    codes.insert(codes.end(), held.begin(), held.end());
    const Codes rest = Feed(decoder, c.after);
    codes.insert(codes.end(), rest.begin(), rest.end());
    EXPECT_FALSE(IsHolding(decoder)) << c.what;
    EXPECT_EQ(codes, c.codes) << c.what;
  }
}

// Whatever the sequence, it is consumed to its final byte and gives one extended key that
// the program does not act on; the key after it is untouched.
TEST(KeyDecoderTest, UnknownSequenceIsOneExtendedKey) {
  // Each of the two parameters has 500 digits, far beyond what an integer type can hold, so
  // reading them must neither overflow into a known key number nor stop before the final ~.
  const std::string longSequence =
      "\x1b[" + std::string(500, '7') + ";" + std::string(500, '1') + "~";
  // Many rows are near misses of sequences that do name keys: ESC [ 3 J differs from st's
  // Shift+Home only in its number, and ESC [ 27 ; 5 ~ lacks the character that the modifyOtherKeys
  // form needs. A decoder that ignored parameters it did not expect would fail here.
  const std::vector<std::string> unknown = {
      "\x1b[99~",     "\x1b[1;5X",  "\x1b[5P",    "\x1b[3J", "\x1b[1 q", "\x1b[1;2;3;4;5;6;7A",
      "\x1b[12;5;6~", "\x1b[27;5~", "\x1b[5;3R",  "\x1bOz",  "\x1b[[Z",  "\x1b[1;2$y",
      "\x1b[2?3A",    "\x1b[1 2A",  longSequence,
  };
  for (const std::string& bytes : unknown) {
    // The added letter shows where the sequence ended: stopping early would leak its tail as extra
    // keys, and reading too far would lose the a.
    EXPECT_EQ(Decode(bytes + "a"), (Codes{0, 255, 'a'})) << Hex(bytes);
  }
}

// A byte that no sequence can hold ends the sequence: it is one unknown key, and the byte is
// decoded as itself, so a sequence cut short never swallows the key after it.
TEST(KeyDecoderTest, InterruptedSequence) {
  // An interrupting byte is treated differently from a wait that runs out. ESC [ followed by
  // Backspace gives {0, 255, 8}, whereas ESC [ followed by silence on a terminal gives Alt+[.
  ExpectDecodes(
      {
          {"\x1b[1;5\x03", {0, 255, 3}, "Ctrl+c inside"},
          {"\x1b[1;5\x1b[A", {0, 255, 0, 72}, "a new sequence inside"},
          {"\x1b[\x7f", {0, 255, 8}, "Backspace inside"},
          {"\x1bO\r", {0, 255, 13}, "Enter after ESC O"},
          {"\x1b[[\x1b[B", {0, 255, 0, 80}, "a new sequence after ESC [ ["},
          {"\x1b[2\xc3\xa9", {0, 255, 0xE9}, "a character inside"},
      },
      Terminal);
}

// Mouse and focus reports and paste markers are not key presses: they give nothing.
TEST(KeyDecoderTest, EventsThatAreNotKeysAreDropped) {
  // The letter after most reports proves that exactly the report was consumed. ESC [ M without
  // parameters is followed by three raw bytes whatever they are, so in ESC [ M ESC [ A a the inner
  // ESC [ A is swallowed as data. With parameters, as in ESC [ 32 ; 10 ; 5 M, the M itself ends
  // the report.
  ExpectDecodes(
      {
          {"\x1b[Ia", {'a'}, "focus in"},
          {"\x1b[Oa", {'a'}, "focus out"},
          {"\x1b[<0;10;5Ma", {'a'}, "SGR mouse press"},
          {"\x1b[<0;10;5ma", {'a'}, "SGR mouse release"},
          {"\x1b[M !!a", {'a'}, "old-style mouse report with its three raw bytes"},
          {"\x1b[M\x1b[Aa", {'a'}, "raw mouse bytes may look like anything"},
          {"\x1b[32;10;5Ma", {'a'}, "urxvt mouse report"},
          {"\x1b[200~xy\x1b[201~", {'x', 'y'}, "pasted text keeps its characters"},
          {"\x1b[?62;22ca", {'a'}, "a reply to the device attributes query"},
          {"\x1b[>0;95;0ca", {'a'}, "a reply to the secondary query"},
          {"\x1b[?1;2$ya", {'a'}, "any marked sequence is a report"},
      },
      Terminal);
}

// An operating system command (ESC ] then a digit) is a reply, such as the background colour
// asked for at start: consumed to its BEL or ESC \, however it arrives, and never a key; keys
// typed into its middle are keys of their own.
TEST(KeyDecoderTest, CommandStringsAreDropped) {
  // After a key inside the string the decoder returns to the string: in the row with CR the 13
  // comes out, the a after it is still reply text, and only the b behind the BEL is a key again.
  // An ESC inside is therefore ambiguous, either the first half of the terminator or the start of
  // a key, until the next byte.
  ExpectDecodes(
      {
          {"\x1b]11;rgb:ffff/ffff/ffff\x1b\\a", {'a'}, "ended by ESC \\"},
          {"\x1b]11;rgb:0000/0000/0000\x07"
           "b",
           {'b'},
           "ended by BEL"},
          {"\x1b]11;rgb:1d1d/1f1f/2121\x1b\\\x1b[?6c\x1b[D", {0, 75}, "reply, reply, key"},
          {"\x1b]10;\xc3\xa9\x1b\\a", {'a'}, "any byte inside"},
          {"\x1b]11;rgb:ff\ra\x07"
           "b",
           {13, 'b'},
           "a control inside is a key; the string goes on"},
          {"\x1b]11;rgb:ff\x1b[Aa\x07"
           "b",
           {0, 72, 'b'},
           "a key's sequence inside is a key"},
          {"\x1b]a", {0, 27, 'a'}, "ESC ] then no digit: Alt+], then the key"},
          {"\x1b]\x1b[A", {0, 27, 0, 72}, "Alt+], then Up"},
      },
      Terminal);
  // One decoder serves all the steps from here to the last terminal check, so each step starts
  // from the state the previous one left.
  KeyDecoder decoder{Terminal};
  EXPECT_TRUE(Feed(decoder, "\x1b]11;rgb:ff").empty());
  EXPECT_TRUE(IsHolding(decoder)) << "a reply split across reads is held";
  // This part ends between the ESC and the backslash of the terminator. The ESC must not come out
  // as a key, and the backslash that follows must not turn into Alt+\.
  EXPECT_TRUE(Feed(decoder, "ff/ffff/ffff\x1b").empty());
  EXPECT_EQ(Feed(decoder, "\\a"), Codes{'a'});
  EXPECT_TRUE(Feed(decoder, "\x1b]11;rg").empty());
  EXPECT_TRUE(Timeout(decoder).empty()) << "a reply cut off by the wait is still no key";
  // Shows that the abandoned reply is really over: if the decoder were still inside the string,
  // this letter would vanish.
  EXPECT_EQ(Feed(decoder, "b"), Codes{'b'});
  EXPECT_EQ(Decode("\x1b]11;x\x07", Pipe), (Codes{27, ']', '1', '1', ';', 'x', 7}))
      << "from a pipe ESC is a key and so is every byte after it";
}

// The same bytes from different terminals: what each terminal means by them.
TEST(KeyDecoderTest, TerminalFamiliesDisagree) {
  // The three modes differ only in family, so a difference between the columns can come from
  // nothing else.
  KeyDecoderMode emulator = Terminal;
  KeyDecoderMode multiplexer = Terminal;
  multiplexer.family = TerminalFamily::Multiplexer;
  KeyDecoderMode st = Terminal;
  st.family = TerminalFamily::St;
  struct FamilyCase {
    std::string_view bytes;
    Codes emulator, multiplexer, st;
    const char* what;
  };
  // The multiplexer column gives the digit even with a modifier: ESC O 5 t is '4' there but
  // Ctrl+Left, {0, 115}, in the others. In the last row two columns are empty because the a counts
  // as the first raw byte of a mouse report, which the end of the wait then drops; for st the key
  // is complete at M and the a is a key of its own.
  const std::vector<FamilyCase> cases = {
      {"\x1bOp", {0, 82}, {'0'}, {0, 82}, "keypad 0: Insert with Num Lock off, tmux's digit"},
      {"\x1bOq", {0, 79}, {'1'}, {0, 79}, "keypad 1: End"},
      {"\x1bOr", {0, 80}, {'2'}, {0, 80}, "keypad 2: Down"},
      {"\x1bOs", {0, 81}, {'3'}, {0, 81}, "keypad 3: Page Down"},
      {"\x1bOt", {0, 75}, {'4'}, {0, 75}, "keypad 4: Left"},
      {"\x1bOu", {0, 76}, {'5'}, {0, 76}, "keypad 5: the centre key"},
      {"\x1bOv", {0, 77}, {'6'}, {0, 77}, "keypad 6: Right"},
      {"\x1bOw", {0, 71}, {'7'}, {0, 71}, "keypad 7: Home"},
      {"\x1bOx", {0, 72}, {'8'}, {0, 72}, "keypad 8: Up"},
      {"\x1bOy", {0, 73}, {'9'}, {0, 73}, "keypad 9: Page Up"},
      {"\x1bOn", {0, 83}, {'.'}, {0, 83}, "keypad point: Delete"},
      {"\x1bO5t", {0, 115}, {'4'}, {0, 115}, "Ctrl+keypad 4"},
      {"\x1b[Ma", {}, {}, {0, 147, 'a'}, "st's Ctrl+Delete, a mouse report elsewhere"},
  };
  for (const FamilyCase& c : cases) {
    EXPECT_EQ(Decode(c.bytes, emulator), c.emulator) << c.what;
    EXPECT_EQ(Decode(c.bytes, multiplexer), c.multiplexer) << c.what;
    EXPECT_EQ(Decode(c.bytes, st), c.st) << c.what;
  }
  EXPECT_EQ(TerminalFamilyOf("tmux-256color"), TerminalFamily::Multiplexer);
  EXPECT_EQ(TerminalFamilyOf("screen"), TerminalFamily::Multiplexer);
  // The name may go on after a dot or a dash and still belong to the family, but "stterm" below
  // shows that merely beginning with the letters st is not enough.
  EXPECT_EQ(TerminalFamilyOf("screen.xterm-256color"), TerminalFamily::Multiplexer);
  EXPECT_EQ(TerminalFamilyOf("st-256color"), TerminalFamily::St);
  EXPECT_EQ(TerminalFamilyOf("st"), TerminalFamily::St);
  EXPECT_EQ(TerminalFamilyOf("stterm"), TerminalFamily::Emulator);
  EXPECT_EQ(TerminalFamilyOf("xterm-256color"), TerminalFamily::Emulator);
  EXPECT_EQ(TerminalFamilyOf(""), TerminalFamily::Emulator);
}

// st sends its editing keys as the editing functions they stand for; no other terminal sends
// these bytes for a key, so they mean st's keys under any TERM.
TEST(KeyDecoderTest, StEditingFunctions) {
  // The parameter is part of the key's identity. ESC [ P is Delete but ESC [ 1 ; 2 P is Shift+F1,
  // and ESC [ J is Ctrl+End but ESC [ 2 J is Shift+Home, so matching on the final byte alone would
  // confuse them.
  ExpectDecodes(
      {
          {"\x1b[4h", {0, 82}, "Insert"},
          {"\x1b[4l", {0, 82}, "Shift+Insert"},
          {"\x1b[L", {0, 146}, "Ctrl+Insert"},
          {"\x1b[P", {0, 83}, "Delete"},
          {"\x1b[2K", {0, 83}, "Shift+Delete"},
          {"\x1b[K", {0, 79}, "Shift+End"},
          {"\x1b[J", {0, 117}, "Ctrl+End"},
          {"\x1b[2J", {0, 71}, "Shift+Home"},
          {"\x1b[1;2P", {0, 84}, "while ESC [ 1 ; m P stays xterm's modified F1"},
          {"\x1b[3h", {0, 255}, "another mode is no key"},
      },
      Terminal);
}

TEST(KeyDecoderTest, Utf8CharacterIsOneKey) {
  // A character up to U+00FF comes out as its own number: C3 A9 carries the bits 3 and 0x29, and 3
  // * 64 + 41 is 233, or 0xE9. Anything higher becomes the one code 0x80 however many bytes it
  // took, which makes it indistinguishable from a real U+0080.
  ExpectDecodes(
      {
          {"\xc3\xa9", {0xE9}, "e-acute"},
          {"\xc2\xb5", {0xB5}, "micro sign, xterm's Alt+5"},
          {"\xc3\xb8", {0xF8}, "o-slash, xterm's Alt+x"},
          {"\xc2\x80", {0x80}, "U+0080"},
          {"\xc3\xbf", {0xFF}, "y-diaeresis, the last Latin-1 character"},
          {"\xc4\x80", {0x80}, "U+0100: no Latin-1 value"},
          {"\xe2\x82\xac", {0x80}, "euro sign"},
          {"\xf0\x9f\x98\x80", {0x80}, "a four-byte character"},
          {"\xf4\x8f\xbf\xbf", {0x80}, "U+10FFFF"},
          {"\xc3\xa9\xc3\xa9"
           "a",
           {0xE9, 0xE9, 'a'},
           "two characters and a letter"},
          {"\x1b\xc3\xa9", {0, 255}, "Alt with a non-ASCII character"},
      },
      Terminal);
}

// A broken character gives one code for what it held and never swallows the key after it.
TEST(KeyDecoderTest, InvalidUtf8) {
  // The number of codes depends on where the bytes stop being a possible character. E2 82 is a
  // valid beginning, so when a letter cuts it off it gives a single 0x80. E0 cannot be followed by
  // 80, nor ED by A0, nor F4 by 90, so there the lead byte fails at once and each remaining byte
  // counts as a stray of its own.
  ExpectDecodes(
      {
          {"\x80"
           "a",
           {0x80, 'a'},
           "stray continuation byte"},
          {"\xbf\xbf", {0x80, 0x80}, "two stray continuation bytes"},
          {"\xc0\xaf"
           "a",
           {0x80, 0x80, 'a'},
           "overlong slash"},
          {"\xe0\x80\x80", {0x80, 0x80, 0x80}, "overlong three-byte form"},
          {"\xed\xa0\x80", {0x80, 0x80, 0x80}, "surrogate"},
          {"\xf4\x90\x80\x80", {0x80, 0x80, 0x80, 0x80}, "past U+10FFFF"},
          {"\xf5\x80", {0x80, 0x80}, "lead byte that never starts a character"},
          {"\xff", {0x80}, "byte 255"},
          {"\xe2\x82"
           "a",
           {0x80, 'a'},
           "truncated by a letter"},
          {"\xc3\x1b[A", {0x80, 0, 72}, "truncated by a sequence"},
          {"\xc3\r", {0x80, 13}, "truncated by Enter"},
          {"\xe2\x82", {0x80}, "truncated by the end of the wait"},
      },
      Terminal);
}

TEST(KeyDecoderTest, WithoutUtf8EachByteIsAKey) {
  ExpectDecodes(
      {
          {"\xc3\xa9", {0xC3, 0xA9}, "the two bytes of a UTF-8 e-acute"},
          {"\xe9", {0xE9}, "Latin-1 e-acute"},
          {"\x80\xff", {0x80, 0xFF}, "any byte"},
          {"\x1b\xe9", {0, 255}, "Alt with a non-ASCII character"},
          {"\x1b[A", {0, 72}, "sequences as in UTF-8 mode"},
      },
      Latin1Terminal);
  KeyDecoder decoder{Latin1Terminal};
  // With UTF-8 on, this same byte would be held as the start of a character. Here nothing can
  // complete it, so it has to be delivered without a wait.
  EXPECT_EQ(Feed(decoder, "\xc3"), Codes{0xC3});
  EXPECT_FALSE(IsHolding(decoder));
}

TEST(KeyDecoderTest, PipeInput) {
  // An LF is absorbed only directly after a CR: CR CR LF is two Enters, and so is LF CR. ESC
  // before a letter is not Alt here, and ESC ESC [ A is ESC and then plain Up rather than Alt+Up.
  // A bare ESC [ at the end of the input gives {0, 255}, not the Alt+[ that a terminal's timeout
  // gives.
  ExpectDecodes(
      {
          {"a\rb", {'a', 13, 'b'}, "CR"},
          {"a\nb", {'a', 13, 'b'}, "LF"},
          {"a\r\nb", {'a', 13, 'b'}, "CR LF"},
          {"\n\r", {13, 13}, "LF CR are two line ends"},
          {"\r\r\n", {13, 13}, "CR, then CR LF"},
          {"\r\n\n", {13, 13}, "CR LF, then LF"},
          {"\r\n\r\n", {13, 13}, "two CR LF"},
          {"\x1b"
           "a",
           {27, 'a'},
           "ESC and a letter are two keys"},
          {"\x1b\x1b[A", {27, 0, 72}, "ESC, then Up"},
          {"\x1b\r\n", {27, 13}, "ESC, then CR LF"},
          {"\x1b\x1b", {27, 27}, "two ESCs"},
          {"\x1b[D", {0, 75}, "Left"},
          {"\x1bOP", {0, 59}, "F1"},
          {"\x1b[1;5D", {0, 115}, "Ctrl+Left"},
          {"\x7f\x08", {8, 8}, "Backspace both ways"},
          {"\0"sv, {0, 3}, "byte 0"},
          {"\xc3\xa9", {0xE9}, "a UTF-8 character"},
          {"\x1b", {27}, "ESC at the end of the input"},
          {"\x1b[", {0, 255}, "a sequence cut off by the end of the input"},
          {"\x1b[1;5", {0, 255}, "a longer one"},
          {"\xc3", {0x80}, "a character cut off by the end of the input"},
      },
      Pipe);
}

// A CR at the end of one read and the LF at the start of the next are still one Enter, and
// the CR's Enter is delivered at once: from a pipe nothing waits for a time limit.
TEST(KeyDecoderTest, PipeCarriageReturnLineFeedAcrossReads) {
  KeyDecoder decoder{Pipe};
  EXPECT_EQ(Feed(decoder, "12\r"), (Codes{'1', '2', 13}));
  // The decoder remembers that a CR came last, but this is not a hold: its Enter is already out,
  // and no later byte is needed to finish it.
  EXPECT_FALSE(IsHolding(decoder));
  EXPECT_EQ(Feed(decoder, "\n3"), Codes{'3'});
  // The 3 in between cleared the memory of the CR, so this LF is a line end in its own right and
  // gives 13.
  EXPECT_EQ(Feed(decoder, "\n"), Codes{13});
}

// Random bytes with random timeouts: never more keys than bytes, no extended key left half
// delivered, nothing held after a timeout, and after one timeout the next key decodes as it
// would alone: the decoder always recovers.
TEST(KeyDecoderTest, RandomInputAlwaysRecovers) {
  // The bytes are chosen to start, continue, end and break sequences, with ESC and [ repeated to
  // make them likelier than a uniform draw would. The NUL is appended as a char because a string
  // built from a literal ends at its first NUL.
  const std::string alphabet =
      std::string("\x1b\x1b\x1b[[O];0123456789~ABCDHPZamu$^@<?\r\n\x7f\x07\\\xc3\xa9\xe2\x82\xff") +
      '\0';
  // A fixed seed makes std::mt19937 give the same numbers on every run, so a failure can be
  // repeated. The generator is shared by all modes, and changing the order or number of draws
  // changes all later inputs.
  std::mt19937 random(20240611);
  for (const KeyDecoderMode mode : {Terminal, Latin1Terminal, Pipe}) {
    for (int run = 0; run < 3000; ++run) {
      KeyDecoder decoder{mode};
      Codes codes;
      std::size_t bytes = 0;
      // Between 0 and 23 steps, each one either a byte or a timeout, so the empty input is covered
      // too.
      const int length = static_cast<int>(random() % 24);
      for (int i = 0; i < length; ++i) {
        if (random() % 8 == 0) {
          // For Pipe this ends the input rather than running out a wait, and the loop then feeds
          // more bytes to the same decoder, which must still accept them.
          RunOutWait(decoder, codes);
          ASSERT_FALSE(IsHolding(decoder));
        } else {
          FeedByte(decoder, static_cast<unsigned char>(alphabet[random() % alphabet.size()]),
                   codes);
          ++bytes;
        }
      }
      // Bytes still held would otherwise be missing from the count, and the key fed at the end
      // would join onto them.
      RunOutWait(decoder, codes);
      std::size_t keys = 0;
      // Counts keys, not codes: for a 0 the inner increment moves to the second code and the loop
      // then steps past it. {0, 72, 27} thus counts as two keys, and a 0 in last place fails the
      // assertion.
      for (std::size_t i = 0; i < codes.size(); ++i, ++keys) {
        if (codes[i] == 0) {
          ASSERT_LT(++i, codes.size()) << "0 without its second code";
        }
      }
      // Fewer keys than bytes is normal, since sequences merge bytes and reports give nothing;
      // more keys would mean a byte was delivered twice.
      EXPECT_LE(keys, bytes);
      // Uses the same decoder on purpose. Ctrl+Left needs both parameters and a final byte, so any
      // leftover phase, number or unfinished character would change the result.
      EXPECT_EQ(Feed(decoder, "\x1b[1;5D"), (Codes{0, 115}));
    }
  }
}

}  // namespace
}  // namespace zsolve
