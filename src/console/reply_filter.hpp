// The terminal's replies to the start-up queries, taken out of the input for some seconds after
// them, whenever they come and however they are cut; the keys typed meanwhile pass on in order,
// with the pauses between them that tell a lone ESC from Alt. Pure: the time is given.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/palette.hpp"

namespace zsolve {

// How long after the queries a reply is still looked for. A link slower than this is too slow
// to type over; after it, the key decoder still drops a whole colour reply.
inline constexpr std::int64_t ReplyWindowMs = 5000;
// How long an ESC is held while a reply is awaited, for the rest of a reply cut right after
// it: a relay or a slow link may part them. A lone ESC typed then is the ESC key this late.
inline constexpr std::int64_t SplitReplyWaitMs = 250;

enum class FilterPhase : std::uint8_t {
  Ground,     // between keys and replies
  Escape,     // ESC held
  Lead,       // 0xC2 held: the UTF-8 form of a C1 control may follow
  CsiStart,   // ESC [ (or its C1 form) held: a reply if "?" follows
  Report,     // within ESC [ ? ...: a reply
  OscStart,   // ESC ] (or its C1 form) held: a reply if a digit follows
  Osc,        // within ESC ] digit ...: a reply
  OscEscape,  // ESC within it
  OscLead,    // 0xC2 within it: 0x9C after it ends it
  BareCsi,    // "[" right after an ESC let go as a key while a reply was awaited
  BareOsc,    // "]" likewise
};

// Keys as bytes for the key decoder, and where the input paused between them for longer than
// an escape sequence takes: an ESC just before a pause is the ESC key, not Alt.
struct FilteredKeys {
  std::string bytes;
  std::vector<std::size_t> pauses;  // offsets into bytes, ascending
};

struct ReplyFilter {
  std::int64_t windowEnd = 0;
  bool backgroundAwaited = false;
  int attributesAwaited = 0;  // device attributes replies still to come
  std::optional<Rgb> background;

  FilterPhase phase = FilterPhase::Ground;
  std::string held;             // the bytes of what may yet be a reply
  std::int64_t heldSince = 0;   // when its first byte came
  bool escapeWasAlone = false;  // its ESC came more than an escape sequence's time before
  bool escapeLetGo = false;     // the last byte let go was an ESC, alone, while awaited
  std::string body;             // an operating system command's text
};

// The queries went out at `now`: the background, then `attributeReplies` device attributes
// replies (the last of which says no other reply is coming).
ReplyFilter StartReplyFilter(std::int64_t now, int attributeReplies);
// Bytes that came at `now`: replies are taken out, keys appended.
void FilterBytes(ReplyFilter& filter, std::string_view bytes, std::int64_t now, FilteredKeys& keys);
// Nothing came until `now`: what can no longer be a reply, or its rest, is let go.
void FilterTimeout(ReplyFilter& filter, std::int64_t now, FilteredKeys& keys);
// When FilterTimeout has something to do next; none when nothing is held.
std::optional<std::int64_t> FilterDeadline(const ReplyFilter& filter);
// A reply is still to come, and the window is open.
bool RepliesAwaited(const ReplyFilter& filter, std::int64_t now);

// An input read through the filter: what the filter let go, handed out in order, a pause
// handed to a timed read as its time running out.
struct FilteredReader {
  ReplyFilter filter;
  FilteredKeys pending;
  std::size_t handedOut = 0;   // bytes of pending already returned
  std::size_t pausesDone = 0;  // pauses of pending already returned
  bool ended = false;          // the input ended
};

// The edge's read (ConsoleIo::read's contract) and its clock, in milliseconds.
using RawRead = std::function<int(unsigned char* buffer, int capacity, int timeoutMs)>;
using MillisecondClock = std::function<std::int64_t()>;

// Reads until no reply is awaited or `until`, keeping the keys that came for later.
void AwaitReplies(FilteredReader& reader, const RawRead& read, const MillisecondClock& clock,
                  std::int64_t until);
// ConsoleIo::read through the filter.
int ReadFiltered(FilteredReader& reader, const RawRead& read, const MillisecondClock& clock,
                 unsigned char* buffer, int capacity, int timeoutMs);

}  // namespace zsolve
