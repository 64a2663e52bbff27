// The reply filter's grammar, as terminals parse these strings themselves: ESC [ ? params final
// (a report: the device attributes end in "c") and ESC ] digits ... BEL or ST (an operating
// system command), each introducer and ST also in its 8-bit C1 form and that form's UTF-8
// bytes; NUL and DEL inside are ignored, CAN and SUB cancel, other controls are keys typed
// meanwhile. No key starts so: Alt+[ and Alt+] are followed by anything but "?" and a digit.
#include "console/reply_filter.hpp"

#include <algorithm>
#include <cstring>
#include <limits>

#include "console/keys/key_decoder.hpp"
#include "console/terminal_replies.hpp"

namespace zsolve {
namespace {

constexpr char Esc = '\x1b';
constexpr char Bel = '\x07';
constexpr unsigned char Csi8 = 0x9b;
constexpr unsigned char Osc8 = 0x9d;
constexpr unsigned char St8 = 0x9c;
constexpr unsigned char C1Lead = 0xc2;       // U+0080-U+00BF in UTF-8: the C1 controls among them
constexpr std::size_t MaxReplyLength = 512;  // longer is no reply to these queries
constexpr std::string_view BackgroundReply = "11;";

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsIgnored(unsigned char byte) {
  return byte == 0x00 || byte == 0x7f;
}

bool IsCancel(unsigned char byte) {
  return byte == 0x18 || byte == 0x1a;
}

void Pause(FilteredKeys& keys) {
  if (keys.pauses.empty() || keys.pauses.back() != keys.bytes.size()) {
    keys.pauses.push_back(keys.bytes.size());
  }
}

void Hold(ReplyFilter& filter, char byte, FilterPhase phase) {
  filter.held += byte;
  filter.phase = phase;
}

void Start(ReplyFilter& filter, char byte, FilterPhase phase, std::int64_t now) {
  filter.held.assign(1, byte);
  filter.heldSince = now;
  filter.escapeWasAlone = false;
  filter.phase = phase;
}

void Drop(ReplyFilter& filter) {
  filter.held.clear();
  filter.body.clear();
  filter.phase = FilterPhase::Ground;
}

// What was held is no reply after all: it goes to the keys, its ESC as a key of its own when
// it came alone, and a pause after it when the input paused there.
void LetGo(ReplyFilter& filter, FilteredKeys& keys, bool paused) {
  std::string_view held = filter.held;
  if (filter.escapeWasAlone && held.starts_with(Esc)) {
    keys.bytes += Esc;
    Pause(keys);
    held.remove_prefix(1);
  }
  keys.bytes += held;
  if (paused) Pause(keys);
  Drop(filter);
}

void TakeCommand(ReplyFilter& filter) {
  if (filter.body.starts_with(BackgroundReply)) {
    const std::optional<Rgb> colour =
        ParseColourSpecification(std::string_view(filter.body).substr(BackgroundReply.size()));
    if (colour) filter.background = colour;
    filter.backgroundAwaited = false;
  }
  Drop(filter);
}

void TakeReport(ReplyFilter& filter, char final) {
  if (final == 'c' && filter.attributesAwaited > 0 && --filter.attributesAwaited == 0) {
    filter.backgroundAwaited = false;  // terminals answer in order: no colour is coming
  }
  Drop(filter);
}

void FilterByte(ReplyFilter& filter, unsigned char byte, std::int64_t now, FilteredKeys& keys);

void FilterGround(ReplyFilter& filter, unsigned char byte, std::int64_t now, FilteredKeys& keys) {
  const bool afterLoneEscape = filter.escapeLetGo;
  filter.escapeLetGo = false;
  if (now >= filter.windowEnd) {
    keys.bytes += static_cast<char>(byte);
    return;
  }
  const char c = static_cast<char>(byte);
  if (c == Esc) return Start(filter, c, FilterPhase::Escape, now);
  if (byte == Csi8) return Start(filter, c, FilterPhase::CsiStart, now);
  if (byte == Osc8) return Start(filter, c, FilterPhase::OscStart, now);
  if (byte == C1Lead) return Start(filter, c, FilterPhase::Lead, now);
  // The rest of a reply whose ESC was let go as a key: known by its form.
  if (afterLoneEscape && c == '[') return Start(filter, c, FilterPhase::BareCsi, now);
  if (afterLoneEscape && c == ']') return Start(filter, c, FilterPhase::BareOsc, now);
  keys.bytes += c;
}

void FilterEscape(ReplyFilter& filter, unsigned char byte, std::int64_t now, FilteredKeys& keys) {
  const char c = static_cast<char>(byte);
  const bool alone = now - filter.heldSince > EscapeWaitMs;
  if (alone && !(RepliesAwaited(filter, now) && (c == '[' || c == ']'))) {
    LetGo(filter, keys, true);
    return FilterGround(filter, byte, now, keys);
  }
  filter.escapeWasAlone = alone;
  if (c == '[') return Hold(filter, c, FilterPhase::CsiStart);
  if (c == ']') return Hold(filter, c, FilterPhase::OscStart);
  LetGo(filter, keys, false);
  FilterGround(filter, byte, now, keys);
}

void FilterLead(ReplyFilter& filter, unsigned char byte, std::int64_t now, FilteredKeys& keys) {
  if (byte == Csi8) return Hold(filter, static_cast<char>(byte), FilterPhase::CsiStart);
  if (byte == Osc8) return Hold(filter, static_cast<char>(byte), FilterPhase::OscStart);
  LetGo(filter, keys, false);
  FilterGround(filter, byte, now, keys);
}

// After an introducer: "?" makes a report, a digit a command; anything else, a key.
void FilterIntroduced(ReplyFilter& filter, unsigned char byte, std::int64_t now,
                      FilteredKeys& keys) {
  const char c = static_cast<char>(byte);
  if (IsIgnored(byte)) return;
  const bool csi = filter.phase == FilterPhase::CsiStart || filter.phase == FilterPhase::BareCsi;
  if (csi && c == '?') return Hold(filter, c, FilterPhase::Report);
  if (!csi && IsDigit(c)) {
    filter.body.assign(1, c);
    return Hold(filter, c, FilterPhase::Osc);
  }
  LetGo(filter, keys, false);
  FilterGround(filter, byte, now, keys);
}

void FilterReport(ReplyFilter& filter, unsigned char byte, std::int64_t now, FilteredKeys& keys) {
  if (IsIgnored(byte)) return;
  if (byte >= 0x20 && byte <= 0x3f) {
    if (filter.held.size() >= MaxReplyLength) return Drop(filter);
    return Hold(filter, static_cast<char>(byte), FilterPhase::Report);
  }
  if (byte >= 0x40 && byte <= 0x7e) return TakeReport(filter, static_cast<char>(byte));
  if (IsCancel(byte)) return Drop(filter);
  if (byte == static_cast<unsigned char>(Esc) || byte >= 0x80) {
    Drop(filter);  // cut short by the start of something else
    return FilterGround(filter, byte, now, keys);
  }
  keys.bytes += static_cast<char>(byte);  // a control key typed into the middle of the reply
}

void FilterOsc(ReplyFilter& filter, unsigned char byte, FilteredKeys& keys) {
  const char c = static_cast<char>(byte);
  if (IsIgnored(byte)) return;
  if (c == Bel || byte == St8) return TakeCommand(filter);
  if (c == Esc) return Hold(filter, c, FilterPhase::OscEscape);
  if (byte == C1Lead) return Hold(filter, c, FilterPhase::OscLead);
  if (IsCancel(byte)) return Drop(filter);
  if (byte < 0x20) {
    keys.bytes += c;  // a control key typed into the middle of the reply
    return;
  }
  if (filter.body.size() >= MaxReplyLength) return Drop(filter);
  filter.body += c;
  filter.held += c;
}

void FilterOscEscape(ReplyFilter& filter, unsigned char byte, std::int64_t now,
                     FilteredKeys& keys) {
  if (IsIgnored(byte)) return;
  if (byte == '\\') return TakeCommand(filter);
  // An ESC that does not end the string starts something new; the string was cut short.
  Drop(filter);
  Start(filter, Esc, FilterPhase::Escape, now);
  FilterByte(filter, byte, now, keys);
}

void FilterOscLead(ReplyFilter& filter, unsigned char byte, FilteredKeys& keys) {
  if (byte == St8) return TakeCommand(filter);
  filter.body += static_cast<char>(C1Lead);
  filter.phase = FilterPhase::Osc;
  FilterOsc(filter, byte, keys);
}

void FilterByte(ReplyFilter& filter, unsigned char byte, std::int64_t now, FilteredKeys& keys) {
  switch (filter.phase) {
    case FilterPhase::Ground:
      return FilterGround(filter, byte, now, keys);
    case FilterPhase::Escape:
      return FilterEscape(filter, byte, now, keys);
    case FilterPhase::Lead:
      return FilterLead(filter, byte, now, keys);
    case FilterPhase::CsiStart:
    case FilterPhase::OscStart:
    case FilterPhase::BareCsi:
    case FilterPhase::BareOsc:
      return FilterIntroduced(filter, byte, now, keys);
    case FilterPhase::Report:
      return FilterReport(filter, byte, now, keys);
    case FilterPhase::Osc:
      return FilterOsc(filter, byte, keys);
    case FilterPhase::OscEscape:
      return FilterOscEscape(filter, byte, now, keys);
    case FilterPhase::OscLead:
      return FilterOscLead(filter, byte, keys);
  }
}

// Whether what is held is a reply already, whatever follows.
bool IsReply(FilterPhase phase) {
  return phase == FilterPhase::Report || phase == FilterPhase::Osc ||
         phase == FilterPhase::OscEscape || phase == FilterPhase::OscLead;
}

// How long the start of what may be a reply is held before it is taken as keys. A key's bytes
// come at once, and so do a reply's; but while one is awaited a reply may be cut anywhere. Cut
// after its ESC, the ESC may be a key typed alone: it is held a while. ESC [ and ESC ] are
// held to the end of the window: they start no key of this program's.
std::int64_t HoldLimit(const ReplyFilter& filter) {
  if (!RepliesAwaited(filter, filter.heldSince)) return filter.heldSince + EscapeWaitMs;
  switch (filter.phase) {
    case FilterPhase::Escape:
      return filter.heldSince + SplitReplyWaitMs;
    case FilterPhase::CsiStart:
    case FilterPhase::OscStart:
      return filter.windowEnd;
    default:
      return filter.heldSince + EscapeWaitMs;
  }
}

}  // namespace

ReplyFilter StartReplyFilter(std::int64_t now, int attributeReplies) {
  ReplyFilter filter;
  filter.windowEnd = now + ReplyWindowMs;
  filter.backgroundAwaited = true;
  filter.attributesAwaited = attributeReplies;
  return filter;
}

void FilterBytes(ReplyFilter& filter, std::string_view bytes, std::int64_t now,
                 FilteredKeys& keys) {
  for (const char byte : bytes) FilterByte(filter, static_cast<unsigned char>(byte), now, keys);
}

void FilterTimeout(ReplyFilter& filter, std::int64_t now, FilteredKeys& keys) {
  const std::optional<std::int64_t> deadline = FilterDeadline(filter);
  if (!deadline || now < *deadline) return;
  if (IsReply(filter.phase)) {
    Drop(filter);  // a reply cut off for good: still no key
    return;
  }
  const bool loneEscape = filter.held == std::string_view(&Esc, 1);
  LetGo(filter, keys, true);
  filter.escapeLetGo = loneEscape && RepliesAwaited(filter, now);
}

std::optional<std::int64_t> FilterDeadline(const ReplyFilter& filter) {
  if (filter.phase == FilterPhase::Ground) return std::nullopt;
  if (IsReply(filter.phase)) return std::max(filter.windowEnd, filter.heldSince);
  return HoldLimit(filter);
}

bool RepliesAwaited(const ReplyFilter& filter, std::int64_t now) {
  return now < filter.windowEnd && (filter.backgroundAwaited || filter.attributesAwaited > 0);
}

namespace {

bool HasPending(const FilteredReader& reader) {
  return reader.handedOut < reader.pending.bytes.size() ||
         reader.pausesDone < reader.pending.pauses.size();
}

// Up to capacity bytes of what was let go, to the next pause; 0 for a pause itself, which only
// a timed read takes (a read without a time limit has no one waiting for a lone ESC).
int HandOut(FilteredReader& reader, unsigned char* buffer, int capacity, bool timed) {
  FilteredKeys& pending = reader.pending;
  std::size_t end = pending.bytes.size();
  while (reader.pausesDone < pending.pauses.size() &&
         pending.pauses[reader.pausesDone] <= reader.handedOut) {
    ++reader.pausesDone;
    if (timed) return 0;
  }
  if (reader.pausesDone < pending.pauses.size()) end = pending.pauses[reader.pausesDone];
  const std::size_t n = std::min(end - reader.handedOut, static_cast<std::size_t>(capacity));
  std::memcpy(buffer, pending.bytes.data() + reader.handedOut, n);
  reader.handedOut += n;
  if (!HasPending(reader)) {
    pending = FilteredKeys{};
    reader.handedOut = 0;
    reader.pausesDone = 0;
  }
  return static_cast<int>(n);
}

bool FilterIsOn(const ReplyFilter& filter, std::int64_t now) {
  return now < filter.windowEnd || filter.phase != FilterPhase::Ground;
}

// One read from the edge into the filter, waiting at most until `until` (none: no limit) and
// until the filter's own deadline. False when the input ended.
bool ReadIntoFilter(FilteredReader& reader, const RawRead& read, const MillisecondClock& clock,
                    std::optional<std::int64_t> until) {
  const std::int64_t now = clock();
  std::optional<std::int64_t> wake = until;
  const std::optional<std::int64_t> deadline = FilterDeadline(reader.filter);
  if (deadline && (!wake || *deadline < *wake)) wake = deadline;
  const int timeout = wake ? static_cast<int>(std::clamp<std::int64_t>(*wake - now, 0, 60000)) : -1;
  unsigned char buffer[256];
  const int count = read(buffer, static_cast<int>(sizeof buffer), timeout);
  const std::int64_t after = clock();
  if (count > 0) {
    FilterBytes(
        reader.filter,
        std::string_view(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(count)),
        after, reader.pending);
  } else {
    // The input ended, or the time ran out: at the end nothing more can complete what is held.
    FilterTimeout(reader.filter, count < 0 ? std::numeric_limits<std::int64_t>::max() : after,
                  reader.pending);
  }
  if (count < 0) reader.ended = true;
  return count >= 0;
}

}  // namespace

void AwaitReplies(FilteredReader& reader, const RawRead& read, const MillisecondClock& clock,
                  std::int64_t until) {
  while (!reader.ended && RepliesAwaited(reader.filter, clock()) && clock() < until) {
    ReadIntoFilter(reader, read, clock, until);
  }
}

// NOLINTBEGIN(bugprone-easily-swappable-parameters): ConsoleIo::read's order
int ReadFiltered(FilteredReader& reader, const RawRead& read, const MillisecondClock& clock,
                 unsigned char* buffer, int capacity, int timeoutMs) {
  // NOLINTEND(bugprone-easily-swappable-parameters)
  const bool timed = timeoutMs >= 0;
  const std::optional<std::int64_t> until =
      timed ? std::optional<std::int64_t>(clock() + timeoutMs) : std::nullopt;
  for (;;) {
    if (HasPending(reader)) {
      const int n = HandOut(reader, buffer, capacity, timed);
      if (n > 0 || timed) return n;
      continue;
    }
    if (reader.ended) return -1;
    if (!FilterIsOn(reader.filter, clock())) {
      const std::int64_t left = until ? std::max<std::int64_t>(*until - clock(), 0) : -1;
      return read(buffer, capacity, static_cast<int>(left));
    }
    ReadIntoFilter(reader, read, clock, until);
    if (!HasPending(reader) && until && clock() >= *until && !reader.ended) return 0;
  }
}

}  // namespace zsolve
